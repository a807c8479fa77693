// Text geometry through the font engine: alignment, extents, stock metrics,
// faces and the code page at the boundary.
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_fixture.h"

namespace {

// Starts the font engine once for the suite; the tests below measure or draw text and rely on it.
class Text : public testing::Test {
 protected:
  static void SetUpTestSuite() { plat::EnsureFontEngine(); }
};

// Bounding box of the pixels of one colour (right and bottom exclusive).
RECT BoxOf(const Surface& s, COLORREF c) {
  // The box starts inside out, so the first match sets all four sides. If the colour never occurs,
  // right and bottom stay -1 and lie before left and top.
  RECT r{s.width, s.height, -1, -1};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.Pixel(x, y) == c) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

// Renders black text at (4,4) on a fresh surface and returns its rows, so that two fonts or two
// encodings can be compared pixel by pixel. Ink beyond the given size is lost.
std::vector<std::string> Draw(HFONT font, const char* text, int w = 120, int h = 40) {
  Surface s(w, h);
  SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  TextOut(s.dc, 4, 4, text, int(std::strlen(text)));
  return s.Rows();
}

TEST_F(Text, CentreBaselineAlignsInkOnThePoint) {
  Surface s(200, 100);
  HFONT font = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(s.dc, font);
  SetTextAlign(s.dc, TA_CENTER | TA_BASELINE);
  SetBkMode(s.dc, TRANSPARENT);
  TextOut(s.dc, 100, 50, "H", 1);
  RECT ink = BoxOf(s, RGB(0, 0, 0));
  // The baseline is at y 50 and the letter H stands on it with nothing below, so its last ink row
  // is 49.
  EXPECT_EQ(ink.bottom - 1, 49);
  // left + right is twice the middle of the ink, so it is held against 2 * 100 without halving. A
  // difference of 2 means the middle is off by one pixel.
  EXPECT_LE(std::abs((ink.left + ink.right) - 200), 2) << ink.left << ".." << ink.right;
  DeleteObject(font);
}

TEST_F(Text, RightBottomPutsTheBoxCornerOnThePoint) {
  Surface s(200, 100);
  SetTextAlign(s.dc, TA_RIGHT | TA_BOTTOM);
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(255, 0, 0));
  TextOut(s.dc, 150, 60, "Hg", 2);
  // The opaque background shows the text cell itself, so its box can be compared with the measured
  // extent and with the alignment point.
  RECT box = BoxOf(s, RGB(255, 0, 0));
  SIZE ext;
  GetTextExtentPoint32(s.dc, "Hg", 2, &ext);
  EXPECT_EQ(box.right, 150);
  EXPECT_EQ(box.bottom, 60);
  EXPECT_EQ(box.right - box.left, ext.cx);
  EXPECT_EQ(box.bottom - box.top, ext.cy);
  // The ink lies inside the box.
  RECT ink = BoxOf(s, RGB(0, 0, 0));
  EXPECT_GE(ink.left, box.left);
  EXPECT_GE(ink.top, box.top);
  EXPECT_LE(ink.right, box.right);
  EXPECT_LE(ink.bottom, box.bottom);
  // The cell holds nothing but pure red and pure black. Smoothed letter edges would add other
  // colours and make the sum fall short.
  EXPECT_EQ(s.Count(RGB(255, 0, 0)) + s.Count(RGB(0, 0, 0)), ext.cx * ext.cy);
}

TEST_F(Text, EscapementNineHundredReadsUpward) {
  Surface s(100, 160);
  // Angles are in tenths of a degree, counted anticlockwise, so 900 turns the text by 90 degrees.
  HFONT font = CreateFont(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(s.dc, font);
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(255, 0, 0));
  TextOut(s.dc, 50, 140, "Upward", 6);
  RECT box = BoxOf(s, RGB(255, 0, 0));
  EXPECT_GT(box.bottom - box.top, box.right - box.left);
  EXPECT_EQ(box.bottom, 140);  // the text starts at the point and runs up
  EXPECT_EQ(box.left, 50);     // its top edge lies on the left
  DeleteObject(font);
}

TEST_F(Text, OpaqueRectangleWithNoTextFillsExactly) {
  Surface s(10, 10);
  SetBkColor(s.dc, RGB(0, 0, 255));
  RECT r{2, 3, 7, 5};
  // There is no string and a count of 0; only the rectangle of 5 x 2 = 10 pixels is painted, and
  // the reference point plays no part.
  ExtTextOut(s.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  EXPECT_EQ(s.Count(RGB(0, 0, 255)), 10);
  RECT box = BoxOf(s, RGB(0, 0, 255));
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 7);
  EXPECT_EQ(box.bottom, 5);
}

TEST_F(Text, ClippedTextStaysInItsRectangle) {
  Surface s(80, 30);
  RECT r{10, 5, 20, 25};
  SetBkMode(s.dc, TRANSPARENT);
  // The text starts at x 5, before the rectangle, and six wide letters run past its right edge, so
  // both sides have something to cut off.
  ExtTextOut(s.dc, 5, 5, ETO_CLIPPED, &r, "WWWWWW", 6, nullptr);
  RECT ink = BoxOf(s, RGB(0, 0, 0));
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 20);
}

TEST_F(Text, DrawTextLinesTabsAndMeasuring) {
  Surface s(200, 100);
  TEXTMETRIC tm;
  GetTextMetrics(s.dc, &tm);
  RECT r{0, 0, 200, 100};
  // A carriage return with a line feed counts as one break, so the text has three lines and the
  // returned height is three line heights.
  EXPECT_EQ(DrawText(s.dc, "one\ntwo\r\nthree", -1, &r, DT_LEFT), 3 * tm.tmHeight);
  RECT calc{10, 10, 10, 10};
  SIZE three;
  GetTextExtentPoint32(s.dc, "three", 5, &three);
  // Measuring keeps the left and top corner and moves right and bottom. The width is that of the
  // longest line, the word measured just above.
  EXPECT_EQ(DrawText(s.dc, "one\ntwo\r\nthree", -1, &calc, DT_CALCRECT), 3 * tm.tmHeight);
  EXPECT_EQ(calc.bottom, 10 + 3 * tm.tmHeight);
  EXPECT_EQ(calc.right, 10 + three.cx);
  // Word breaks wrap at the rectangle's width.
  RECT narrow{0, 0, three.cx + 2, 100};
  // The width holds one word and two spare pixels, not a second word, so each of the three words
  // takes its own line.
  EXPECT_EQ(DrawText(s.dc, "three three three", -1, &narrow, DT_WORDBREAK | DT_CALCRECT),
            3 * tm.tmHeight);
  // "&" marks a mnemonic and is not drawn; "&&" draws one.
  RECT m1{0, 0, 200, 40}, m2{0, 0, 200, 40};
  DrawText(s.dc, "&File", -1, &m1, DT_CALCRECT);
  DrawText(s.dc, "File", -1, &m2, DT_CALCRECT);
  EXPECT_EQ(m1.right, m2.right);
  // With DT_NOPREFIX the ampersand is an ordinary character and adds its own width.
  DrawText(s.dc, "&File", -1, &m1, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_GT(m1.right, m2.right);
}

TEST_F(Text, ExpandedTabPutsTheNextLetterAtEightAverageWidths) {
  Surface a(200, 30), b(200, 30);
  TEXTMETRIC tm;
  GetTextMetrics(a.dc, &tm);
  RECT r{0, 0, 200, 30};
  SetBkMode(a.dc, TRANSPARENT);
  SetBkMode(b.dc, TRANSPARENT);
  DrawText(a.dc, "a\tb", -1, &r, DT_EXPANDTABS | DT_SINGLELINE);
  // A tab stop is eight average character widths from the left edge. Drawing the letter alone at
  // that offset gives the picture to compare with.
  RECT rb{8 * tm.tmAveCharWidth, 0, 200, 30};
  DrawText(b.dc, "b", -1, &rb, DT_SINGLELINE);
  RECT inkB = BoxOf(b, RGB(0, 0, 0));
  for (int y = 0; y < 30; ++y)
    for (int x = inkB.left; x < 200; ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

TEST_F(Text, DrawTextCentresSingleLines) {
  Surface s(100, 40);
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(255, 0, 0));
  RECT r{0, 0, 100, 40};
  DrawText(s.dc, "Mid", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT box = BoxOf(s, RGB(255, 0, 0));
  // The space left over may be odd and can't then be split evenly, so the two margins may differ
  // by one pixel.
  EXPECT_LE(std::abs(box.left - (100 - box.right)), 1);
  EXPECT_LE(std::abs(box.top - (40 - box.bottom)), 1);
}

TEST_F(Text, ExtentsAddUpAndTextIgnoresRop2) {
  Surface s(100, 30);
  SIZE a, b, ab;
  GetTextExtentPoint32(s.dc, "a", 1, &a);
  GetTextExtentPoint32(s.dc, "b", 1, &b);
  GetTextExtentPoint32(s.dc, "ab", 2, &ab);
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  SetROP2(s.dc, R2_NOT);
  SetBkMode(s.dc, TRANSPARENT);
  TextOut(s.dc, 2, 2, "X", 1);
  EXPECT_GT(s.Count(RGB(0, 0, 0)), 5);
  // All 100 x 30 pixels are pure black or pure white, so the text has no smoothed edges and no
  // inverted colours.
  EXPECT_EQ(s.Count(RGB(0, 0, 0)) + s.Count(RGB(255, 255, 255)), 3000);
}

TEST_F(Text, StockFontsHaveTheirCellHeights) {
  struct Case {
    int stock;
    int height;
    const char* face;
  };
  for (const Case& c : {Case{SYSTEM_FONT, 16, "System"}, Case{ANSI_VAR_FONT, 13, "MS Sans Serif"},
                        Case{DEFAULT_GUI_FONT, 13, "MS Sans Serif"}, Case{SYSTEM_FIXED_FONT, 15, "Fixedsys"},
                        Case{ANSI_FIXED_FONT, 15, "Fixedsys"}, Case{OEM_FIXED_FONT, 15, "Fixedsys"}}) {
    Surface s(1, 1);
    SelectObject(s.dc, GetStockObject(c.stock));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.height) << c.face;
    // Ascent and descent must fill the cell exactly, as both baseline and bottom alignment are
    // worked out from them.
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    char face[LF_FACESIZE];
    GetTextFace(s.dc, LF_FACESIZE, face);
    EXPECT_STREQ(face, c.face);
    LOGFONT lf;
    EXPECT_EQ(GetObject(GetStockObject(c.stock), sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, c.height);
  }
  // No font is selected here, so the metrics are those of the font a new DC starts with.
  Surface s(1, 1);
  TEXTMETRIC tm;
  GetTextMetrics(s.dc, &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);  // the system font is bold
}

TEST_F(Text, HeightSignsSelectEmOrCell) {
  Surface s(1, 1);
  TFont em("Arial", -20), cell("Arial", 20), zero("Arial", 0);
  TEXTMETRIC tm;
  s.Select(em);
  GetTextMetrics(s.dc, &tm);
  // A negative height asks for the em, which is the cell less its internal leading. A positive one
  // asks for the whole cell, and zero takes the default of 13.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  s.Select(cell);
  GetTextMetrics(s.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 20);
  s.Select(zero);
  GetTextMetrics(s.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 13);
  LOGFONT lf;
  EXPECT_TRUE(em.GetObject(lf));
  // The font reports the height it was asked for, sign included, not the height it was measured
  // at.
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
}

// The old bitmap faces have no cell below 13 pixels: smaller positive
// heights are drawn and measured at 13; other heights and faces keep theirs.
TEST_F(Text, SmallBitmapFacesAreDrawnAtCellThirteen) {
  // A requested face and height with the cell expected from it. The mixed spellings show that
  // letter case in a face name doesn't matter.
  struct Case {
    const char* face;
    int height;
    int cell;  // tmHeight; 0: the em height is |height|
  };
  for (const Case& c : {Case{"MS Serif", 8, 13}, Case{"ms sans serif", 1, 13}, Case{"MS SANS SERIF", 12, 13},
                        Case{"MS Serif", 13, 13}, Case{"MS Serif", 20, 20}, Case{"MS Serif", 0, 13},
                        Case{"MS Serif", -8, 0}, Case{"Arial", 8, 8}, Case{"Times New Roman", 10, 10}}) {
    Surface s(1, 1);
    TFont font(c.face, c.height);
    s.Select(font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    // A negative height has no fixed cell, so 0 switches to the em check: for -8 the cell less its
    // internal leading must be 8.
    if (c.cell)
      EXPECT_EQ(tm.tmHeight, c.cell) << c.face << " " << c.height;
    else
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height) << c.face << " " << c.height;
    LOGFONT lf;
    EXPECT_TRUE(font.GetObject(lf));
    EXPECT_EQ(lf.lfHeight, c.height);
  }
  Surface small(60, 30), thirteen(60, 30);
  TFont eight("MS Serif", 8), cell("MS Serif", 13);
  small.Select(eight);
  thirteen.Select(cell);
  for (Surface* s : {&small, &thirteen}) {
    SetBkMode(s->dc, TRANSPARENT);
    TextOut(s->dc, 2, 2, "1.5", 3);
  }
  // Equal metrics alone could hide different glyphs, so the drawn pixels of heights 8 and 13 are
  // compared too.
  EXPECT_EQ(small.Rows(), thirteen.Rows());
}

TEST_F(Text, WidthBoldAndUnderlineAreHonoured) {
  Surface s(1, 1);
  TFont normal("Arial", -16), wide("Arial", -16, 14), bold("Arial", -16, 0, 0, 0, FW_BOLD);
  SIZE n, w, b;
  s.Select(normal);
  GetTextExtentPoint32(s.dc, "abcdef", 6, &n);
  s.Select(wide);
  GetTextExtentPoint32(s.dc, "abcdef", 6, &w);
  s.Select(bold);
  GetTextExtentPoint32(s.dc, "abcdef", 6, &b);
  EXPECT_GT(w.cx, n.cx);
  // Bold may keep the widths of the normal face, so equality is allowed here, while the wider font
  // above must really be wider.
  EXPECT_GE(b.cx, n.cx);
  TFont plain("Arial", -16), under("Arial", -16, 0, 0, 0, FW_NORMAL, 0, 0, 1);
  auto p = Draw(plain, "ab"), u = Draw(under, "ab");
  EXPECT_NE(p, u);
}

TEST_F(Text, SubstituteFacesDrawTheSamePixels) {
  TFont classic("MS Sans Serif", -14);
  // This name matches no known face, so the family given with the pitch decides: FF_SWISS leads to
  // the sans serif face and FF_ROMAN to the serif one.
  TFont misspelt("Ms Sans Serig", -14, 0, 0, 0, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(Draw(classic, "Sample 123"), Draw(misspelt, "Sample 123"));
  TFont serif("Times New Roman", -14), roman("Unknown", -14, 0, 0, 0, FW_NORMAL, FF_ROMAN);
  EXPECT_EQ(Draw(serif, "Sample"), Draw(roman, "Sample"));
  // If every name ended up at one face, the two comparisons above would pass without proving
  // anything.
  EXPECT_NE(Draw(serif, "Sample"), Draw(classic, "Sample"));
}

TEST_F(Text, Cp1251AndUtf8DrawTheSamePixels) {
  const char cp1251[] = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет"
  // The same six letters take 12 bytes here and 6 above. TextOut is given the byte count, so it
  // has to recognise the encoding itself.
  const char utf8[] = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  TFont font("Arial", -16);
  auto a = Draw(font, cp1251), b = Draw(font, utf8);
  EXPECT_EQ(a, b);
  Surface blank(120, 40);
  // Two empty drawings would also be equal, so the text must have left some ink.
  EXPECT_NE(a, blank.Rows());
  EXPECT_EQ(plat::Cp1251ToUnicode(0xA8), 0x0401u);  // Ё
  EXPECT_EQ(plat::Cp1251ToUnicode(0xB9), 0x2116u);  // №
  EXPECT_EQ(plat::Cp1251ToUnicode('A'), std::uint32_t('A'));
}

}  // namespace

// Qt takes the user's locale when the font engine starts its application;
// the program's numbers must stay in the C locale all the same.
TEST(FontEngine, StartingItLeavesNumbersInTheCLocale) {
  // The variable has to be set before the engine starts, since the locale is taken over at that
  // moment. It is removed again afterwards so that later tests don't inherit it.
  setenv("LC_ALL", "C.UTF-8", 1);
  plat::EnsureFontEngine();
  unsetenv("LC_ALL");
  // A null locale only asks for the current setting. With another numeric locale, printf and
  // strtod could use a comma as the decimal sign.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}
