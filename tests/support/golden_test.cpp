// The golden-picture support itself: a picture matches its golden with the
// text left to the font engine but its lines compared, and a changed pixel,
// a text line without ink, or a line left out, moved, re-worded or
// recoloured is reported with where to look.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gdi/gdi_fixture.h"
#include "support/golden.h"
#include "support/update_golden.h"

namespace {

// How the second label of the sample is drawn.
struct Label {
  // The defaults are the label as golden_sample holds it, so a case names only the field it
  // changes.
  int x = 34;
  const char* text = "y=2";
  COLORREF colour = RGB(0, 0, 255);
  bool drawn = true;
};

class GoldenSupport : public testing::Test {
 protected:
  static void SetUpTestSuite() { plat::EnsureFontEngine(); }
  // A small labelled frame: a box, a diagonal and two captions.
  static void DrawSample(Surface& s, const Label& second = Label()) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(s.dc, pen);
    Rectangle(s.dc, 2, 2, 60, 30);
    MoveToEx(s.dc, 2, 2, nullptr);
    LineTo(s.dc, 60, 30);
    // The pen is selected out before it is deleted, since GDI keeps an object that a DC still
    // uses.
    SelectObject(s.dc, old);
    DeleteObject(pen);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(0, 128, 0));
    TextOut(s.dc, 4, 32, "f'", 2);
    // The first caption is drawn by now, so leaving out the second still records one line.
    if (!second.drawn) return;
    SetTextColor(s.dc, second.colour);
    TextOut(s.dc, second.x, 32, second.text, int(std::strlen(second.text)));
  }
  static std::string Message(const testing::AssertionResult& r) { return r.message(); }
};

TEST_F(GoldenSupport, APictureMatchesItsGoldenWithTextLeftOut) {
  Surface s(64, 48);
  golden::TextBoxes text(s.dc);
  DrawSample(s);
  // Stops the test before the comparison if a caption did not reach the observer; under
  // KALMO_UPDATE_GOLDEN the short list would otherwise be stored as the golden's text.
  ASSERT_EQ(text.Lines().size(), 2u);
  EXPECT_GOLDEN(golden::FromDC(s.dc), "golden_sample", text);
}

TEST_F(GoldenSupport, ALineLeftOutMovedRewordedOrRecolouredIsADifference) {
  struct Case {
    const char* what;
    Label second;
    std::optional<std::string> reported;  // none: the picture matches
  };
  // One pixel is within the tolerance of the box, three are not. A new wording cannot pair with
  // the old one, so it gives both a missing and an extra line, and each message has its own row
  // here. The colours read as flag byte, red, green, blue: 00FF0000 is the red drawn, 000000FF the
  // golden's blue.
  const Case cases[] = {
      {"moved by a pixel", Label{.x = 35}, std::nullopt},
      {"left out", Label{.drawn = false}, "missing text \"y=2\" at ("},
      {"moved by 3 pixels", Label{.x = 37}, "text \"y=2\" at (37, "},
      {"re-worded", Label{.text = "y=3"}, "missing text \"y=2\""},
      {"re-worded", Label{.text = "y=3"}, "extra text \"y=3\""},
      {"recoloured", Label{.colour = RGB(255, 0, 0)}, "text \"y=2\" at (34, 32, "},
      {"recoloured", Label{.colour = RGB(255, 0, 0)}, "in 00FF0000, golden 000000FF"},
  };
  for (const Case& c : cases) {
    Surface s(64, 48);
    golden::TextBoxes text(s.dc);
    DrawSample(s, c.second);
    // Compare and not EXPECT_GOLDEN, which under KALMO_UPDATE_GOLDEN would overwrite the golden
    // with each altered drawing and pass.
    const auto result = golden::Compare(KALMO_TEST_FOLDER, golden::FromDC(s.dc), "golden_sample", &text);
    if (!c.reported) {
      EXPECT_TRUE(result) << c.what;
      continue;
    }
    EXPECT_FALSE(result) << c.what;
    EXPECT_NE(Message(result).find(*c.reported), std::string::npos) << c.what << ": " << Message(result);
  }
}

TEST_F(GoldenSupport, DifferencesAndMissingInkAreReported) {
  Surface s(64, 48);
  golden::TextBoxes text(s.dc);
  DrawSample(s);
  golden::Image image = golden::FromDC(s.dc);
  // Index 360 is x = 40, y = 5 in a picture 64 wide: a white spot inside the frame, clear of the
  // diagonal and above the captions at y = 32, so the change is not hidden by a text box.
  image.pixels[std::size_t(5 * 64 + 40)] = 0x123456;
  auto changed = golden::Compare(KALMO_TEST_FOLDER, image, "golden_sample", &text);
  EXPECT_FALSE(changed);
  EXPECT_NE(Message(changed).find("1 differences; first at (40, 5): 123456, golden FFFFFF"), std::string::npos)
      << changed.message();
  EXPECT_NE(Message(changed).find("golden_sample.diff.png"), std::string::npos);

  // The first text's ink painted over: its box no longer holds its colour.
  RECT box = text.Lines()[0].box;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  // The line stays recorded in text and still agrees with the golden, and pixels inside its box
  // are not compared, so only the ink check can notice the fill.
  FillRect(s.dc, &box, white);
  DeleteObject(white);
  auto blank = golden::Compare(KALMO_TEST_FOLDER, golden::FromDC(s.dc), "golden_sample", &text);
  EXPECT_FALSE(blank);
  EXPECT_NE(Message(blank).find("no ink of 008000 in the text box of \"f'\""), std::string::npos) << blank.message();
}

TEST_F(GoldenSupport, AMissingGoldenFailsSaysHowToMakeItAndIsNotWritten) {
  Surface s(8, 8);
  auto missing = golden::Compare(KALMO_TEST_FOLDER, golden::FromDC(s.dc), "no_such_golden");
  EXPECT_FALSE(missing);
  EXPECT_NE(Message(missing).find("KALMO_UPDATE_GOLDEN=1"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(KALMO_TESTS_SOURCE) / KALMO_TEST_FOLDER / "golden" /
                                       "no_such_golden.png"));
}

TEST(UpdateGolden, SetAndNotZeroRewrites) {
  const char* before = getenv("KALMO_UPDATE_GOLDEN");
  // Copied into a string because the setenv and unsetenv calls below may invalidate the pointer
  // getenv returned.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  struct Case {
    const char* value;  // null: unset
    bool update;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}, Case{"yes", true}}) {
    if (c.value) setenv("KALMO_UPDATE_GOLDEN", c.value, 1);
    else unsetenv("KALMO_UPDATE_GOLDEN");
    EXPECT_EQ(golden::UpdateRequested(), c.update) << (c.value ? c.value : "unset");
  }
  // The variable belongs to the whole process, and Matches reads it through UpdateRequested, so
  // later golden tests need it back as it was.
  if (saved) setenv("KALMO_UPDATE_GOLDEN", saved->c_str(), 1);
  else unsetenv("KALMO_UPDATE_GOLDEN");
}

TEST_F(GoldenSupport, DibsOfEveryDepthReadThroughTheirColours) {
  TDib eight(3, 2, 256);
  eight.SetColor(1, TColor(10, 20, 30));
  eight.ScanLine(0)[0] = 1;  // bottom-up: storage row 0 is the bottom row
  // Storage row 0 of a two-row bottom-up DIB comes out as picture row 1, hence At(0, 1); entry 1
  // of the table, (10, 20, 30), reads as 0A141E.
  golden::Image a = golden::FromDib(eight);
  ASSERT_EQ(a.width, 3);
  EXPECT_EQ(a.At(0, 1), 0x0A141Eu);
  // Made without a colour table, its pixels take three bytes each, so pixel 1 starts at byte 3 and
  // the bytes 1, 2, 3 read back as red 3, green 2, blue 1.
  TDib rgb(2, 1, 0);
  unsigned char* row = rgb.ScanLine(0);
  row[3] = 1, row[4] = 2, row[5] = 3;  // blue, green, red of pixel 1
  EXPECT_EQ(golden::FromDib(rgb).At(1, 0), 0x030201u);
}

}  // namespace
