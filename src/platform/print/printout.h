// A print-out: the pages of one print job, drawn by the derived class on the
// printer's page DC. The printer calls, in order: SetPrintParams,
// GetDialogInfo (before its dialog), BeginPrinting, BeginDocument, then
// HasPage and PrintPage page after page, EndDocument, EndPrinting.
#pragma once

#include <string>

#include "platform/gdi/gdiclasses.h"

class TPrintDC;

// What a page call asks to draw (every page gets both).
enum : unsigned { pfGraphics = 0x01, pfText = 0x02, pfBoth = pfGraphics | pfText };

class TPrintout {
 public:
  explicit TPrintout(const char* title);
  virtual ~TPrintout();

  // The page DC and the printable area's size in device pixels.
  virtual void SetPrintParams(TPrintDC* dc, TSize pageSize);
  // The page range the print dialog offers: none unless
  // 0 < minPage <= maxPage; the base offers none.
  virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage);
  virtual void BeginPrinting() {}
  virtual void BeginDocument(int startPage, int endPage, unsigned flags);
  // The base has page 1 only.
  virtual bool HasPage(int page);
  // Draws page on the DC; band is the part of the page to draw (always the
  // whole printable area).
  virtual void PrintPage(int page, TRect& band, unsigned flags);
  virtual void EndDocument() {}
  virtual void EndPrinting() {}

  const char* GetTitle() const { return Title.c_str(); }
  bool WantBanding() const { return Banding; }
  void SetBanding(bool banding) { Banding = banding; }
  TPrintDC* GetPrintDC() const { return DC; }
  TSize GetPageSize() const { return PageSize; }

 protected:
  std::string Title;
  bool Banding = false;
  TPrintDC* DC = nullptr;
  TSize PageSize{0, 0};
};
