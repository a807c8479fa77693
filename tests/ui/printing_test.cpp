// Printing in millimetres: units per millimetre on the 600-dpi sheet, the
// page loop driven by the content hook, the date-and-time header box and
// the print dialog's hook.
#include <cstring>

#include "ui/printing.h"
#include "print_fixture.h"

namespace {

// Records what each page saw and says "more" for a given number of pages.
class TProbePrintout : public TOPrintout {
 public:
  // `more` is the number of pages that follow the first one, and `header` has each page draw the
  // header box as well.
  explicit TProbePrintout(int more, bool header = false) : TOPrintout("Probe"), more_(more), header_(header) {}
  bool PrintPageContent(TDC& dc) override {
    pages.push_back(Page);
    offsets.push_back(VerticalOffset);
    perMm = UnitsPerMmX;
    perMmY = UnitsPerMmY;
    mm20 = MmToDeviceX(20);
    if (header_) {
      PrintHeader(dc, 300, 400);
      // The font repeats the header's 4 mm Arial, so the measured extent can be compared with the
      // box. The measured string has five blanks where the drawn "Time    21:08:39" has four: the
      // box is sized for 17 characters and holds 16.
      TOFont font("Arial", MmToDeviceY(4), 0, true);
      font.Create();
      font.Select(dc);
      GetTextExtentPoint(dc, "Time     21:08:39", 17, &extent);
      dc.RestoreFont();
    }
    // The current page is already counted here, so more_ = 2 answers true at sizes 1 and 2 and
    // false at 3, which gives three pages; more_ = 0 stops after the first.
    return int(pages.size()) <= more_;
  }
  std::vector<int> pages, offsets;
  double perMm = 0, perMmY = 0;
  int mm20 = 0;
  SIZE extent{0, 0};

 private:
  int more_;
  bool header_;
};

class TProbePrinter : public TOPrinter {
 public:
  using TOPrinter::TOPrinter;
  void DialogHook(TOPrintDialog* dialog, UINT msg, WPARAM wParam, LPARAM) override {
    messages.push_back(msg);
    // The flags are taken while the OK command is being handled, when the dialog can still be
    // asked for its data.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) flagsAtOk = dialog->GetData().Flags;
  }
  std::vector<UINT> messages;
  DWORD flagsAtOk = 0;
};

class Printing : public PrintUiTest {};

TEST_F(Printing, MillimetresAt600DotsPerInch) {
  TOPrinter printer;
  TProbePrintout printout(0);
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  // The scale is 600 / 25.2 = 23.81 units per millimetre, so 20 mm is 476.19, cut to 476. With
  // 25.4 mm to the inch it would be 472.
  EXPECT_DOUBLE_EQ(printout.perMm, 600 / 25.2);
  EXPECT_DOUBLE_EQ(printout.perMmY, 600 / 25.2);
  EXPECT_EQ(printout.mm20, 476);
  // The values start at -1, which is none of the expected results, so one that is left unset shows
  // up.
  int minPage = -1, maxPage = -1, from = -1, to = -1;
  printout.GetDialogInfo(minPage, maxPage, from, to);
  EXPECT_EQ(std::vector<int>({minPage, maxPage, from, to}), std::vector<int>({0, 0, 1, 100}));
}

TEST_F(Printing, PagesFollowWhileTheContentSaysSo) {
  for (int more : {0, 2}) {
    recorder.pages.clear();
    TOPrinter printer;
    TProbePrintout printout(more);
    ASSERT_TRUE(printer.Print(nullptr, printout, false));
    EXPECT_EQ(int(recorder.pages.size()), more + 1);
    ASSERT_EQ(int(printout.offsets.size()), more + 1);
    // Each page starts one sheet height further down the content.
    const int sheet = recorder.pages[0].caps.vertRes;
    for (int k = 0; k <= more; ++k) EXPECT_EQ(printout.offsets[k], -k * sheet);
  }
}

TEST_F(Printing, HeaderBoxHoldsDateAndTime) {
  TOPrinter printer;
  TProbePrintout printout(0, true);
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  ASSERT_EQ(recorder.pages.size(), 1u);
  const plat::Recording& page = recorder.pages[0];
  const auto boxes = OpsOf(page, plat::RecordedOp::Rectangle);
  ASSERT_EQ(boxes.size(), 1u);
  const int w = printout.extent.cx, h = printout.extent.cy;
  ASSERT_GT(w, 0);
  EXPECT_EQ(boxes[0]->rect.left, 300);
  EXPECT_EQ(boxes[0]->rect.top, 400);
  // The box is the measured text's width plus 20 and two text heights plus 21. The texts start 12
  // units in from its left edge, at 312, and the first one 8 down, at 408.
  EXPECT_EQ(boxes[0]->rect.right, 300 + w + 20);
  EXPECT_EQ(boxes[0]->rect.bottom, 400 + 2 * h + 21);
  const auto texts = OpsOf(page, plat::RecordedOp::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(Utf8(texts[0]->text), "Date    03/05/24");
  EXPECT_EQ(texts[0]->points[0].x, 312);
  EXPECT_EQ(texts[0]->points[0].y, 408);
  EXPECT_EQ(Utf8(texts[1]->text), "Time    21:08:39");
  EXPECT_EQ(texts[1]->points[0].x, 312);
  EXPECT_EQ(texts[1]->points[0].y, 400 + 127);  // 5 mm (119) + 8 below the box's top
  EXPECT_EQ(texts[0]->font.lfHeight, 95);
  EXPECT_STREQ(texts[0]->font.lfFaceName, "Arial");
}

TEST_F(Printing, DialogHookSeesTheDialogAndTheSetupSwitchClearsItsHook) {
  for (int setupHook : {0, 1}) {
    TProbePrinter printer(setupHook);
    TProbePrintout printout(0);
    ASSERT_TRUE(printer.Print(nullptr, printout, true));
    EXPECT_NE(std::find(printer.messages.begin(), printer.messages.end(), UINT(WM_INITDIALOG)),
              printer.messages.end());
    EXPECT_NE(std::find(printer.messages.begin(), printer.messages.end(), UINT(WM_COMMAND)),
              printer.messages.end());
    EXPECT_TRUE(printer.flagsAtOk & PD_ENABLEPRINTHOOK);
    // A switch of 0 leaves PD_ENABLESETUPHOOK set and 1 clears it, while the print hook's flag is
    // on in both cases.
    EXPECT_EQ((printer.flagsAtOk & PD_ENABLESETUPHOOK) != 0, setupHook == 0);
  }
  printAnswer = IDCANCEL;
  TProbePrinter printer;
  TProbePrintout printout(0);
  // The prints above left their pages in the recorder; without this the check for no pages after
  // Cancel would fail.
  recorder.pages.clear();
  EXPECT_FALSE(printer.Print(nullptr, printout, true));
  EXPECT_TRUE(recorder.pages.empty());
}

}  // namespace
