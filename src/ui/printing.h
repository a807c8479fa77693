// Printing in millimetres: a printer whose print dialog lets it see every
// dialog message, and a page print-out that sets up each page so that its
// content is placed in millimetres from the printable area's top-left
// corner, with a date-and-time header box and text output.
#pragma once

#include "graphics/axes.h"
#include "platform/print/printer.h"

class TOPrinter;

// The print dialog of a TOPrinter: each message reaches the printer's
// DialogHook before the dialog's own handling.
class TOPrintDialog : public TPrintDialog {
 public:
  TOPrintDialog(TWindow* parent, TData& data, TOPrinter* printer, TResId templateId = TResId(0));
  ~TOPrintDialog() override;
  LRESULT DialogFunction(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  TOPrinter* printer_;
};

class TOPrinter : public TPrinter {
 public:
  // setupHook non-zero: the dialog's setup part runs without the hook.
  // templateId 0: the built-in print dialog. The third value is unused.
  TOPrinter(int setupHook = 0, int templateId = 0, int unused = 0);
  ~TOPrinter() override;
  // Sees every message of the print dialog; the base does nothing.
  virtual void DialogHook(TOPrintDialog* dialog, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  bool ExecPrintDialog(TWindow* parent) override;

 private:
  int setupHook_;
  int templateId_;
};

class TOPrintout : public TPrintout {
 public:
  explicit TOPrintout(const char* title);
  ~TOPrintout() override;

  // No page range; selection 1 to 100.
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
  // Page 1, and further pages while the last content said more follow.
  bool HasPage(int page) override;
  void PrintPage(int page, TRect& band, unsigned flags) override;
  // Draws the page; true when another page follows. The base draws nothing.
  virtual bool PrintPageContent(TDC& dc);

  // Millimetres in logical units of the current page, truncated.
  int MmToDeviceX(double mm) const;
  int MmToDeviceY(double mm) const;
  void SelectFont(TDC& dc, TOFont& font) { font.Select(dc); }
  // The box with "Date" and "Time" lines, its top-left corner at (x, y).
  void PrintHeader(TDC& dc, int x, int y);
  // Draws text at (x, y): line breaks, tabs expanded, nothing cut.
  void PrintText(TDC& dc, const char* text, int x, int y);
  void MeasureText(TDC& dc, const char* text, int& width, int& height);

  int GetVerticalOffset() const { return VerticalOffset; }
  int GetPage() const { return Page; }
  double GetUnitsPerMmX() const { return UnitsPerMmX; }
  double GetUnitsPerMmY() const { return UnitsPerMmY; }

 protected:
  int VerticalOffset = 0;
  int Page = 0;
  TSize PhysicalPage{0, 0};
  double UnitsPerMmX = 0, UnitsPerMmY = 0;
  int MorePages = 0;

 private:
  TRect TextRect(TDC& dc, const char* text);
};
