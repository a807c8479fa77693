// The text observer: each line drawn reports the box it may ink, after
// alignment and clipping, and no inked pixel lies outside its box.
#include <cstring>

#include "platform/gdi/gdi_fixture.h"

namespace {

struct Observed {
  Observed() {
    plat::test::SetTextObserver([this](const plat::test::TextOutput& t) { lines.push_back(t); });
  }
  ~Observed() { plat::test::SetTextObserver(nullptr); }
  std::vector<plat::test::TextOutput> lines;
};

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Every pixel of colour c lies in one of the boxes, and each box holds one.
void ExpectInkInBoxes(const Surface& s, COLORREF c, const std::vector<plat::test::TextOutput>& lines) {
  std::vector<bool> inked(lines.size(), false);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      if (s.Pixel(x, y) != c) continue;
      bool in = false;
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (Inside(lines[i].box, x, y)) in = inked[i] = true;
      EXPECT_TRUE(in) << "ink outside every box at " << x << ", " << y;
    }
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(inked[i]) << "line " << i << " left no ink";
}

class TextObserver : public testing::Test {
 protected:
  static void SetUpTestSuite() { plat::EnsureFontEngine(); }
};

TEST_F(TextObserver, BoxesFollowAlignmentAndHoldTheInk) {
  struct Case {
    UINT align;
    int x;
    bool right, centre;
  } cases[] = {{TA_LEFT | TA_TOP, 10, false, false},
               {TA_RIGHT | TA_TOP, 190, true, false},
               {TA_CENTER | TA_BASELINE, 100, false, true}};
  for (const Case& c : cases) {
    Surface s(200, 60);
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(200, 0, 0));
    SetTextAlign(s.dc, c.align);
    Observed seen;
    TextOut(s.dc, c.x, 30, "Wavefront", 9);
    ASSERT_EQ(seen.lines.size(), 1u);
    const auto& line = seen.lines[0];
    EXPECT_EQ(line.dc, s.dc);
    EXPECT_EQ(line.colour, RGB(200, 0, 0));
    SIZE ext{};
    GetTextExtentPoint32(s.dc, "Wavefront", 9, &ext);
    // The box covers the extent where the alignment puts it.
    const int left = c.right ? c.x - ext.cx : c.centre ? c.x - ext.cx / 2 : c.x;
    EXPECT_LE(line.box.left, left + 1);
    EXPECT_GE(line.box.right, left + ext.cx - 1);
    ExpectInkInBoxes(s, RGB(200, 0, 0), seen.lines);
    SelectObject(s.dc, old);
    DeleteObject(font);
  }
}

TEST_F(TextObserver, ClippedAndWrappedTextReportsClippedLines) {
  Surface s(120, 80);
  SetBkMode(s.dc, TRANSPARENT);
  SetTextColor(s.dc, RGB(0, 0, 160));
  Observed seen;
  RECT clip{10, 10, 60, 30};
  ExtTextOut(s.dc, 5, 12, ETO_CLIPPED, &clip, "Clipped text here", 17, nullptr);
  ASSERT_EQ(seen.lines.size(), 1u);
  EXPECT_GE(seen.lines[0].box.left, 10);
  EXPECT_LE(seen.lines[0].box.right, 60);
  RECT wrap{0, 40, 120, 80};
  DrawText(s.dc, "first line\r\nsecond", -1, &wrap, DT_LEFT);
  ASSERT_EQ(seen.lines.size(), 3u);
  EXPECT_LT(seen.lines[1].box.bottom, seen.lines[2].box.bottom);
  ExpectInkInBoxes(s, RGB(0, 0, 160), seen.lines);
  // Lines that ink nothing, or lie outside the clip, are not reported.
  RECT away{200, 200, 300, 300};
  ExtTextOut(s.dc, 5, 12, ETO_CLIPPED, &away, "gone", 4, nullptr);
  TextOut(s.dc, 5, 5, "   ", 3);
  EXPECT_EQ(seen.lines.size(), 3u);
}

}  // namespace
