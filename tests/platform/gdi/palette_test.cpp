// Palettes: PALETTEINDEX colours, nearest entries, and the low-depth screen.
#include "platform/gdi/gdi_fixture.h"

namespace {

// Checks how colours given as palette indices resolve when drawn, how indexed surfaces store them,
// how the nearest entry is chosen and what a low-depth screen reports. The helper supplies six
// entries, entry 3 being (40 * 3, 10 + 3, 200 - 30 * 3) = (120, 13, 110), and the tests select a
// palette into a DC before drawing with its indices. The screen depth is state shared between
// tests, so the fixture puts it back to 32 after each one.
std::vector<PALETTEENTRY> Ramp() {
  std::vector<PALETTEENTRY> e;
  for (int i = 0; i < 6; ++i) e.push_back(PALETTEENTRY{BYTE(40 * i), BYTE(10 + i), BYTE(200 - 30 * i), 0});
  return e;
}

class Palettes : public testing::Test {
 protected:
  static void SetUpTestSuite() { plat::EnsureFontEngine(); }
  // Runs after failed assertions too, so a screen depth set by one test does not reach the next.
  void TearDown() override { plat::SetScreenDepthForTests(32); }
};

TEST_F(Palettes, PaletteIndexResolvesInEveryDrawingColour) {
  auto e = Ramp();
  TPalette pal(e.data(), int(e.size()));
  const COLORREF entry3 = RGB(120, 13, 110);
  for (int bpp : {32, 8}) {
    Surface s(40, 20, bpp);
    SelectPalette(s.dc, pal, FALSE);
    RealizePalette(s.dc);
    SetPixel(s.dc, 0, 0, PALETTEINDEX(3));
    HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(3));
    SelectObject(s.dc, pen);
    MoveToEx(s.dc, 0, 1, nullptr);
    // LineTo leaves out its end point, so this draws 3 pixels, x 0 to 2.
    LineTo(s.dc, 3, 1);
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(3));
    RECT r{0, 2, 2, 4};
    FillRect(s.dc, &r, brush);
    SetTextColor(s.dc, PALETTEINDEX(3));
    SetBkMode(s.dc, TRANSPARENT);
    TextOut(s.dc, 10, 2, "W", 1);
    EXPECT_EQ(s.Pixel(0, 0), entry3) << bpp;
    EXPECT_EQ(s.Pixel(1, 1), entry3) << bpp;
    EXPECT_EQ(s.Pixel(1, 3), entry3) << bpp;
    // The single pixel, the line's 3 and the fill's 4 make 8, so a count above 13 needs at least 6
    // from the text.
    EXPECT_GT(s.Count(entry3), 1 + 3 + 4 + 5) << bpp;  // the text's ink too
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(brush);
  }
}

TEST_F(Palettes, EightBitSurfacesStoreIndices) {
  auto e = Ramp();
  TPalette pal(e.data(), int(e.size()));
  Surface s(3, 1, 8);
  SelectPalette(s.dc, pal, FALSE);
  SetPixel(s.dc, 0, 0, PALETTEINDEX(4));
  SetPixel(s.dc, 1, 0, RGB(79, 12, 141));  // nearest is entry 2 (80, 12, 140)
  SetPixel(s.dc, 2, 0, PALETTEINDEX(99));  // past the end: the last entry
  BYTE bits[4] = {};
  GetBitmapBits(s.bitmap, 4, bits);
  EXPECT_EQ(bits[0], 4);
  EXPECT_EQ(bits[1], 2);
  EXPECT_EQ(bits[2], 5);
  // A 4-bit surface reaches only the first 16 entries of a larger palette.
  std::vector<PALETTEENTRY> big(32, PALETTEENTRY{0, 0, 0, 0});
  big[20] = PALETTEENTRY{250, 250, 250, 0};
  big[5] = PALETTEENTRY{200, 200, 200, 0};
  TPalette large(big.data(), 32);
  Surface nibble(2, 1, 4);
  SelectPalette(nibble.dc, large, FALSE);
  SetPixel(nibble.dc, 0, 0, RGB(250, 250, 250));
  SetPixel(nibble.dc, 1, 0, PALETTEINDEX(20));
  GetBitmapBits(nibble.bitmap, 4, bits);
  // The first pixel sits in the high half. The exact match, entry 20, is out of reach, so entry 5
  // is nearest; index 20 is held at 15, giving 0x5F.
  EXPECT_EQ(bits[0], 0x5F);
  // Without a selected palette an index resolves through the default palette.
  Surface t(1, 1);
  SetPixel(t.dc, 0, 0, PALETTEINDEX(13));
  EXPECT_EQ(t.Pixel(0, 0), RGB(255, 0, 0));
  // An index past the end takes the last of the twenty default entries, white.
  SetPixel(t.dc, 0, 0, PALETTEINDEX(400));
  EXPECT_EQ(t.Pixel(0, 0), RGB(255, 255, 255));
}

TEST_F(Palettes, NearestIndexTiesTakeTheLowerEntry) {
  std::vector<PALETTEENTRY> e = {{0, 0, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}, {10, 0, 0, 0}};
  TPalette pal(e.data(), 4);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(5, 0, 0)), 0u);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(10, 0, 0)), 1u);
  // 15 is as far from 10 as from 20, and entries 1 and 3 hold the same colour, so the lowest of
  // the three, 1, wins.
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(15, 0, 0)), 1u);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(200, 0, 0)), 2u);
  EXPECT_EQ(pal.GetNumEntries(), 4);
  PALETTEENTRY set{1, 2, 3, PC_NOCOLLAPSE}, got{};
  EXPECT_EQ(pal.SetPaletteEntries(3, 1, &set), 1u);
  // Five entries are asked for, but just entry 3 is left, so one is written and the single struct
  // is large enough.
  EXPECT_EQ(pal.GetPaletteEntries(3, 5, &got), 1u);
  EXPECT_EQ(got.peBlue, 3);
  EXPECT_EQ(got.peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(GetPaletteEntries(nullptr, 0, 1, &got), 0u);  // no palette: nothing read
  // A LOGPALETTE must carry version 0x300, so this one is refused.
  LOGPALETTE bad{0x200, 1, {{0, 0, 0, 0}}};
  EXPECT_EQ(CreatePalette(&bad), nullptr);
  // The default palette's twenty entries.
  HPALETTE def = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  PALETTEENTRY d[20];
  ASSERT_EQ(GetPaletteEntries(def, 0, 20, d), 20u);
  EXPECT_EQ(RGB(d[8].peRed, d[8].peGreen, d[8].peBlue), RGB(192, 220, 192));
  EXPECT_EQ(RGB(d[10].peRed, d[10].peGreen, d[10].peBlue), RGB(255, 251, 240));
  EXPECT_EQ(RGB(d[19].peRed, d[19].peGreen, d[19].peBlue), RGB(255, 255, 255));
}

TEST_F(Palettes, LowDepthScreenHasPaletteCapabilities) {
  struct Case {
    int depth, bits, sizePalette;
    bool palette;
  };
  for (const Case& c : {Case{32, 32, 0, false}, Case{24, 24, 0, false}, Case{16, 16, 0, false},
                        Case{8, 8, 256, true}, Case{4, 4, 256, true}, Case{1, 1, 256, true}}) {
    plat::SetScreenDepthForTests(c.depth);
    TScreenDC screen;
    EXPECT_EQ(screen.GetDeviceCaps(BITSPIXEL), c.bits);
    EXPECT_EQ((screen.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0, c.palette) << c.depth;
    EXPECT_EQ(screen.GetDeviceCaps(SIZEPALETTE), c.sizePalette);
    TBitmap compatible(screen, 4, 4);
    EXPECT_EQ(compatible.BitsPixel(), c.depth);
  }
  plat::SetScreenDepthForTests(8);
  TScreenDC screen;
  EXPECT_EQ(screen.GetNearestColor(RGB(250, 5, 5)), RGB(255, 0, 0));
  EXPECT_TRUE(UpdateColors(screen));
  // The same DC follows the change: at 8 bits the answer came from the palette, at 32 bits it is
  // the colour itself.
  plat::SetScreenDepthForTests(32);
  EXPECT_EQ(screen.GetNearestColor(RGB(250, 5, 5)), RGB(250, 5, 5));
}

}  // namespace
