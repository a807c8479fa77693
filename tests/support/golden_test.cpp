// The golden-picture support itself: a picture matches its golden with the
// text left to the font engine, and a changed pixel or a text line without
// ink is reported with where to look.
#include <filesystem>

#include "platform/gdi/gdi_fixture.h"
#include "support/golden.h"

namespace {

class GoldenSupport : public testing::Test {
 protected:
  static void SetUpTestSuite() { plat::EnsureFontEngine(); }
  // A small labelled frame: a box, a diagonal and a caption.
  static void DrawSample(Surface& s) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(s.dc, pen);
    Rectangle(s.dc, 2, 2, 60, 30);
    MoveToEx(s.dc, 2, 2, nullptr);
    LineTo(s.dc, 60, 30);
    SelectObject(s.dc, old);
    DeleteObject(pen);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(0, 128, 0));
    TextOut(s.dc, 4, 32, "f'", 2);
  }
};

TEST_F(GoldenSupport, APictureMatchesItsGoldenWithTextLeftOut) {
  Surface s(64, 48);
  golden::TextBoxes text(s.dc);
  DrawSample(s);
  ASSERT_EQ(text.Lines().size(), 1u);
  EXPECT_GOLDEN(golden::FromDC(s.dc), "golden_sample", text);
}

TEST_F(GoldenSupport, DifferencesAndMissingInkAreReported) {
  Surface s(64, 48);
  golden::TextBoxes text(s.dc);
  DrawSample(s);
  golden::Image image = golden::FromDC(s.dc);
  image.pixels[std::size_t(5 * 64 + 40)] = 0x123456;
  auto changed = golden::Matches(KALMO_TEST_FOLDER, image, "golden_sample", text);
  EXPECT_FALSE(changed);
  EXPECT_NE(std::string(changed.message()).find("1 differences; first at (40, 5): 123456, golden FFFFFF"),
            std::string::npos)
      << changed.message();
  EXPECT_NE(std::string(changed.message()).find("golden_sample.diff.png"), std::string::npos);

  // The text's ink painted over: its box no longer holds its colour.
  RECT box = text.Lines()[0].box;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(s.dc, &box, white);
  DeleteObject(white);
  auto blank = golden::Matches(KALMO_TEST_FOLDER, golden::FromDC(s.dc), "golden_sample", text);
  EXPECT_FALSE(blank);
  EXPECT_NE(std::string(blank.message()).find("no ink of 008000"), std::string::npos) << blank.message();
}

TEST_F(GoldenSupport, AMissingGoldenFailsAndSaysHowToMakeIt) {
  Surface s(8, 8);
  auto missing = golden::Matches(KALMO_TEST_FOLDER, golden::FromDC(s.dc), "no_such_golden");
  if (getenv("KALMO_UPDATE_GOLDEN")) GTEST_SKIP() << "goldens are being rewritten";
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("KALMO_UPDATE_GOLDEN=1"), std::string::npos);
}

TEST_F(GoldenSupport, DibsOfEveryDepthReadThroughTheirColours) {
  TDib eight(3, 2, 256);
  eight.SetColor(1, TColor(10, 20, 30));
  eight.ScanLine(0)[0] = 1;  // bottom-up: storage row 0 is the bottom row
  golden::Image a = golden::FromDib(eight);
  ASSERT_EQ(a.width, 3);
  EXPECT_EQ(a.At(0, 1), 0x0A141Eu);
  TDib rgb(2, 1, 0);
  unsigned char* row = rgb.ScanLine(0);
  row[3] = 1, row[4] = 2, row[5] = 3;  // blue, green, red of pixel 1
  EXPECT_EQ(golden::FromDib(rgb).At(1, 0), 0x030201u);
}

}  // namespace
