// Report printing without a print dialog: text files line by line,
// formatted texts and graph pictures, collected as items and printed on one
// page of the default printer. Positions are screen pixels scaled so that
// the screen's width spans the page between a 20 mm left and a 10 mm right
// margin; font sizes are millimetres. Texts draw table rules with a
// vertical, a horizontal and a corner character.
#pragma once

#include <string>
#include <vector>

#include "graphics/axes.h"
#include "platform/print/printer.h"

class TGraphWindow;

// One item of a report.
struct TPrintCollection {
  enum { Picture = 0, TextFile = 1, FormattedText = 2 };
  static constexpr int kCurrentAlignment = 1000;
  TWindow* Window = nullptr;  // picture: the graph window; text: the report's parent
  std::string Text;           // file name or formatted text
  int Kind = -1;
  int Alignment = kCurrentAlignment;  // TA_* bits of the item against its position
  double X = 0, Y = 0;
  double X2 = 0, Y2 = 0;
  int Units = 0;
  TOFont* Font = nullptr;  // null: the current font
  int Frame = 0;
  int Rules = 1;
  float FontHeight = 0;  // millimetres, 0: the current height
  float FontWidth = 0;
  int FontWeight = 400;
};

class TOPrinterOutput : public TPrintout {
 public:
  explicit TOPrinterOutput(const char* title);
  ~TOPrinterOutput() override;
  void PrintPage(int page, TRect& band, unsigned flags) override;

  std::vector<TPrintCollection> Items;
  int TabWidth = 8;
  TOFont* CurrentFont = nullptr;
  RECT Band{0, 0, 0, 0};
  double CurrentHeight = 3.0;
  double CurrentWidth = 0.64 * 3.0;
  int CurrentWeight = 400;
  int CurrentAlignment = 0;
  char VerticalRule = '|';
  char HorizontalRule = '_';
  char Corner = '+';
  int RulesFlag = 1;

 private:
  struct PageMetrics;
  void PrintItem(const TPrintCollection& item, const PageMetrics& page);
  void PrintPicture(const TPrintCollection& item, const PageMetrics& page, TPoint at, double ratio);
  void PrintTextFile(const TPrintCollection& item, TPoint at);
  void PrintFormatted(const TPrintCollection& item, TOFont* font, int height, TPoint at);
  // Draws text at (x, y): its first line, or every line on a grid of
  // columns with the rule characters drawn as lines.
  void PrintLine(int x, int y, const std::string& text);
  void PrintRuledLine(int x, int y, const std::string& line, int cw, int lh);
  TPoint Place(int w, int h, TPoint at) const;
};

class TDirectPrint : public TPrinter {
 public:
  TDirectPrint(TWindow* parent, const char* title);
  ~TDirectPrint() override;

  void AddTextFile(const char* fileName, int x, int y);
  void AddPicture(TGraphWindow* window, int x, int y, int frame);
  // Formats a text item; returns its length.
  int Printf(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  // The current font (null allowed), height (0 keeps it), width (0: 0.64 x
  // the height) and weight, which the last item added takes too.
  void SetFont(TOFont* font, float height, float width, int weight);
  void SetFontHeight(double height);
  void SetTextStyle(int alignment);
  void SetRuleChar(char c);
  // Prints the items on the default printer, then forgets them.
  using TPrinter::Print;
  bool Print();

  TOPrinterOutput& GetOutput() { return *output_; }

 private:
  TPrintCollection& Add(int kind, int x, int y);
  TOPrinterOutput* output_;
  TWindow* parent_;
};
