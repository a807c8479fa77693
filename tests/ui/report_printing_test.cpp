// Report printing on the recorder's 600-dpi A4 page: one page only, the
// rule characters, placement by alignment between the margins, picture
// strips, formatted texts, fonts in millimetres and the page context left
// as it was.
#include <cstdio>
#include <fstream>

#include "graphics/graph_window.h"
#include "ui/report_printing.h"
#include "print_fixture.h"

namespace {

class ReportPrinting : public PrintUiTest {
 protected:
  void TearDown() override {
    // The screen size is shared between tests, and placement on the page scales with it. Two tests
    // change it, so it is put back to keep the tests independent of their order.
    plat::SetScreenSize(1024, 768);
    PrintUiTest::TearDown();
  }
  std::string File(const char* name, const std::string& text) {
    const std::string path = folder / name;
    // Binary mode keeps "\r\n" and "\n" as the test wrote them. The temporary stream closes, and
    // so flushes, at the end of the statement, before the path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Prints the report and checks that one page came out and that printing emptied the item list.
  // The reference points into the recorder, so it holds until the recorder's pages are cleared or
  // added to.
  const plat::Recording& PrintOnePage(TDirectPrint& report) {
    EXPECT_TRUE(report.Print());
    EXPECT_EQ(recorder.pages.size(), 1u);
    EXPECT_TRUE(report.GetOutput().Items.empty());
    return recorder.pages.at(0);
  }
  std::vector<const plat::RecordedOp*> Texts(const plat::Recording& page) {
    return OpsOf(page, plat::RecordedOp::Text);
  }
  TOFont courier{"Courier New", 9, 0, false};
  static constexpr int kLeft = 472;  // 20 mm at 600 dpi and 25.4 mm per inch
};

TEST_F(ReportPrinting, ALongFileGivesOnePage) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\n";
  TDirectPrint report(nullptr, "Report");
  report.AddTextFile(File("long.txt", text).c_str(), 0, 0);
  // SetFont acts on the item added last, so it has to follow AddTextFile.
  report.SetFont(&courier, 4.0f, 0, 400);
  const plat::Recording& page = PrintOnePage(report);
  const auto texts = Texts(page);
  // The sheet takes part of the 400 lines; the rest is dropped, not carried over to a second page.
  ASSERT_GT(texts.size(), 20u);
  EXPECT_LT(texts.size(), 400u);
  EXPECT_EQ(Utf8(texts[0]->text), "line 0");
  EXPECT_EQ(texts[0]->points[0].x, kLeft);
  EXPECT_EQ(recorder.document, "Report");
}

TEST_F(ReportPrinting, VerticalRulesRunFromHalfALineAboveToALineBelow) {
  TDirectPrint report(nullptr, "Rules");
  report.AddTextFile(File("rules.txt", "|a|b|\r\n|c|d|\n").c_str(), 0, 0);
  report.SetFont(&courier, 4.0f, 0, 400);
  const plat::Recording& page = PrintOnePage(report);
  const auto texts = Texts(page);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(Utf8(texts[0]->text) + Utf8(texts[1]->text), "ab");
  // "a" and "b" stand in columns 1 and 3, so half the distance between them is one character
  // width.
  const int cw = (texts[1]->points[0].x - texts[0]->points[0].x) / 2;
  const int lh = texts[2]->points[0].y - texts[0]->points[0].y;
  ASSERT_GT(cw, 0);
  ASSERT_GT(lh, 0);
  EXPECT_EQ(texts[0]->points[0].x, kLeft + cw);
  const auto lines = OpsOf(page, plat::RecordedOp::Line);
  ASSERT_EQ(lines.size(), 6u);
  for (int c = 0; c < 3; ++c) {
    const plat::RecordedOp& line = *lines[c];
    // The rules stand in columns 0, 2 and 4, each in the middle of its character cell. With lh =
    // 100 those of the first row run from -50 to 150, so they overlap the next row's and leave no
    // gap.
    EXPECT_EQ(line.points[0].x, kLeft + 2 * c * cw + cw / 2);
    EXPECT_EQ(line.points[1].x, line.points[0].x);
    EXPECT_EQ(line.points[0].y, -lh / 2);
    EXPECT_EQ(line.points[1].y, int(1.5 * lh));
  }
}

TEST_F(ReportPrinting, ChosenRuleCharacterDrawsOneRuleAndUnderscorePrints) {
  TDirectPrint report(nullptr, "Rules");
  report.AddTextFile(File("eq.txt", "=====\na_b=\n").c_str(), 0, 0);
  report.SetFont(&courier, 4.0f, 0, 400);
  report.SetRuleChar('=');
  const plat::Recording& page = PrintOnePage(report);
  const auto lines = OpsOf(page, plat::RecordedOp::Line);
  // Five pieces come from "=====" and one from the end of "a_b=".
  ASSERT_EQ(lines.size(), 6u);
  // Each piece reaches past the next one's start: the rule has no gap.
  for (int i = 0; i + 1 < 5; ++i) EXPECT_GE(lines[i]->points[1].x, lines[i + 1]->points[0].x);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i]->points[0].y, lines[0]->points[0].y);
  const auto texts = Texts(page);
  ASSERT_EQ(texts.size(), 2u);  // 'b' is covered by the rule after it
  EXPECT_EQ(Utf8(texts[0]->text), "a");
  EXPECT_EQ(Utf8(texts[1]->text), "_");
}

TEST_F(ReportPrinting, CentredTextLandsOnTheMiddleOfTheBand) {
  plat::SetScreenSize(800, 600);
  TDirectPrint report(nullptr, "Centre");
  // All three texts are anchored at x = 400, half of the 800-pixel screen, which maps to the
  // middle of the printed band. SetTextStyle applies to the text just added.
  for (int style : {TA_LEFT, TA_CENTER, TA_RIGHT}) {
    report.Printf(400, 100, "%s", "Centred title");
    report.SetTextStyle(style);
  }
  const plat::Recording& page = PrintOnePage(report);
  const auto texts = Texts(page);
  ASSERT_EQ(texts.size(), 3u);
  const int middle = kLeft + (page.caps.horzRes - 236 - kLeft) / 2;
  // The right-aligned text ends where the left-aligned one starts, so the distance between their
  // starts is the text's width. With starts of 2500 and 2100 the width is 400 and the centred text
  // starts at 2300.
  const int left = texts[0]->points[0].x, width = left - texts[2]->points[0].x;
  EXPECT_EQ(left, middle);
  ASSERT_GT(width, 0);
  EXPECT_EQ(texts[1]->points[0].x, middle - width / 2);
}

TEST_F(ReportPrinting, PictureIsCopiedInStripsOf500Pixels) {
  // A screen as wide as the band: one printer pixel a screen pixel.
  plat::SetScreenSize(plat::PdfPrinterCaps().horzRes - 236 - kLeft, 768);
  auto* graph = new TGraphWindow(nullptr, 10, 10, 320, 80, WS_POPUP, TColor::White);
  ASSERT_TRUE(graph->Create());
  // The image is wider than the 320-pixel window. The strips follow the image: 1200 = 500 + 500 +
  // 200.
  graph->CreateImage(1200, 40);
  TDirectPrint report(nullptr, "Picture");
  report.AddPicture(graph, 0, 0, 1);
  const plat::Recording& page = PrintOnePage(report);
  std::vector<int> widths;
  for (const plat::RecordedOp* op : OpsOf(page, plat::RecordedOp::Blit)) widths.push_back(op->rect.right - op->rect.left);
  EXPECT_EQ(widths, std::vector<int>({500, 500, 200}));
  EXPECT_EQ(OpsOf(page, plat::RecordedOp::Line).size(), 4u);  // the frame
  delete graph;
}

TEST_F(ReportPrinting, FormattedTextsAndFonts) {
  TDirectPrint report(nullptr, "Texts");
  // The result counts the formatted characters, 5 + 1 + 6 = 12, although the page shows just the
  // part before the line break.
  EXPECT_EQ(report.Printf(0, 0, "first\nsecond"), 12);
  report.SetFont(&courier, 5.0f, 0, 700);
  const TPrintCollection& item = report.GetOutput().Items.back();
  EXPECT_FLOAT_EQ(item.FontWidth, 0.64f * 5.0f);
  EXPECT_EQ(item.FontWeight, 700);
  const std::string longText(300, 'x');
  EXPECT_EQ(report.Printf(0, 200, "<%s>", longText.c_str()), 302);
  // A file that cannot be found adds no text to the page and does not stop the items after it.
  report.AddTextFile((folder / "missing.txt").c_str(), 0, 400);
  report.Printf(0, 600, "after");
  const plat::Recording& page = PrintOnePage(report);
  const auto texts = Texts(page);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(Utf8(texts[0]->text), "first");
  EXPECT_EQ(texts[0]->font.lfWeight, 700);
  EXPECT_EQ(Utf8(texts[1]->text), "<" + longText + ">");
  EXPECT_EQ(Utf8(texts[2]->text), "after");
}

TEST_F(ReportPrinting, FontWidthBeforeTheFirstSetFontAndItemFontSizes) {
  TDirectPrint report(nullptr, "Sizes");
  EXPECT_DOUBLE_EQ(report.GetOutput().CurrentWidth, 0.64 * 3.0);
  report.AddTextFile(File("one.txt", "text\n").c_str(), 0, 0);
  report.SetFont(&courier, 0, 0, 400);
  // This changes the height alone. The width stays at the starting 0.64 x 3.0 = 1.92 mm, which is
  // 45.4 units, cut to 45; a width derived from 4.0 mm would be 60.
  report.SetFontHeight(4.0);
  const plat::Recording& page = PrintOnePage(report);
  const auto texts = Texts(page);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_STREQ(texts[0]->font.lfFaceName, "Courier New");
  EXPECT_EQ(texts[0]->font.lfHeight, 94);  // 4.0 mm at 600 dpi
  EXPECT_EQ(texts[0]->font.lfWidth, 45);   // 0.64 x 3.0 mm
}

TEST_F(ReportPrinting, PageContextGetsItsObjectsBack) {
  TDirectPrint report(nullptr, "Objects");
  report.AddTextFile(File("t.txt", "|a|\n").c_str(), 0, 0);
  report.SetFont(&courier, 4.0f, 0, 400);
  report.Printf(0, 100, "b");
  report.SetFont(&courier, 4.0f, 0, 400);
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 800, 600);
  SelectObject(memory, bitmap);
  const HGDIOBJ font = GetCurrentObject(memory, OBJ_FONT), pen = GetCurrentObject(memory, OBJ_PEN),
                brush = GetCurrentObject(memory, OBJ_BRUSH);
  {
    TPrintDC dc(memory);
    TOPrinterOutput& out = report.GetOutput();
    out.SetPrintParams(&dc, TSize(800, 600));
    TRect band(0, 0, 800, 600);
    out.PrintPage(1, band, pfBoth);
    // The output belongs to the report and outlives dc, so it is detached before dc goes out of
    // scope.
    out.SetPrintParams(nullptr, TSize(0, 0));
  }
  EXPECT_EQ(GetCurrentObject(memory, OBJ_FONT), font);
  EXPECT_EQ(GetCurrentObject(memory, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(memory, OBJ_BRUSH), brush);
  // The bitmap is still selected into the memory context, and a selected bitmap cannot be deleted,
  // so the context goes first.
  DeleteDC(memory);
  DeleteObject(bitmap);
}

}  // namespace
