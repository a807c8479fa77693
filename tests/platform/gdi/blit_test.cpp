// Block transfers: ternary raster operations, stretching, depth conversion.
#include "platform/gdi/gdi_fixture.h"

namespace {

// Paints a w x h surface from a picture of rows ('#' black, '.' white, 'r' red...).
void Paint(Surface& s, const Rows& rows) {
  for (int y = 0; y < int(rows.size()); ++y)
    for (int x = 0; x < int(rows[y].size()); ++x) {
      char c = rows[y][x];
      COLORREF v = c == '#' ? RGB(0, 0, 0) : c == 'r' ? RGB(255, 0, 0) : c == 'g' ? RGB(0, 255, 0)
                 : c == 'b' ? RGB(0, 0, 255) : RGB(255, 255, 255);
      SetPixel(s.dc, x, y, v);
    }
}

// Works out the expected result of a raster operation one bit at a time. Bits 16 to 23 of the code
// are a truth table, indexed by 4 for a set pattern bit plus 2 for source and 1 for destination.
// SRCCOPY has 0xCC there, with bits 2, 3, 6 and 7 set, which are the indices where the source bit
// is 1.
std::uint32_t ByTable(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0, table = (rop >> 16) & 0xFF;
  for (int bit = 0; bit < 24; ++bit) {
    int i = 4 * int((p >> bit) & 1) + 2 * int((s >> bit) & 1) + int((d >> bit) & 1);
    r |= ((table >> i) & 1u) << bit;
  }
  return r;
}

TEST(Blits, TernaryCodesFollowTheirTruthTables) {
  // The red bytes 0xF0, 0xCC and 0xAA run through all eight combinations of pattern, source and
  // destination bits, from 111 in the top bit to 000 in the lowest, so the red byte of the result
  // equals the operation's table byte.
  const COLORREF pat = RGB(0xF0, 0x0F, 0xCC), src = RGB(0xCC, 0xAA, 0x0F), dst = RGB(0xAA, 0xF0, 0x33);
  for (DWORD rop : {SRCCOPY, SRCAND, MERGEPAINT, SRCINVERT, SRCPAINT, PATCOPY, PATINVERT, DSTINVERT,
                    MERGECOPY, NOTSRCCOPY, DWORD(0x00E20746), DWORD(0x00B8074A)}) {
    Surface from(1, 1, 32, src), to(1, 1, 32, dst);
    HBRUSH brush = CreateSolidBrush(pat);
    // The pattern operand comes from the brush selected in the destination DC.
    SelectObject(to.dc, brush);
    BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, rop);
    EXPECT_EQ(to.Pixel(0, 0), ByTable(rop, pat, src, dst)) << std::hex << rop;
    DeleteObject(brush);
  }
}

TEST(Blits, TransparentShowOperationsOnTwoByTwo) {
  Surface image(2, 2), screen(2, 2);
  Paint(image, {"#.", "r."});
  Paint(screen, {"gg", "##"});
  BitBlt(screen.dc, 0, 0, 2, 2, image.dc, 0, 0, SRCAND);
  EXPECT_EQ(screen.Rows(), (Rows{"#g", "##"}));
  Paint(screen, {"gg", "##"});
  BitBlt(screen.dc, 0, 0, 2, 2, image.dc, 0, 0, MERGEPAINT);  // destination OR NOT source
  EXPECT_EQ(screen.Rows(), (Rows{".g", "?#"}));
  // Rows prints this mixed colour as '?', so it is checked by value: NOT red is cyan, and cyan OR
  // black stays cyan.
  EXPECT_EQ(screen.Pixel(0, 1), RGB(0, 255, 255));
  BitBlt(screen.dc, 0, 0, 2, 2, image.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(screen.Rows(), (Rows{"#.", "r."}));
}

TEST(Blits, PatInvertWithOldThenNewBackground) {
  Surface s(3, 1);
  Paint(s, {".#r"});
  const COLORREF oldBk = RGB(255, 255, 255), newBk = RGB(0, 0, 128);
  // The two passes leave each pixel XORed with both colours. White XOR white is black, and black
  // XOR the new background is the new background; a black pixel ends as (255, 255, 127).
  for (COLORREF bk : {oldBk, newBk}) {
    HBRUSH b = CreateSolidBrush(bk);
    HGDIOBJ prev = SelectObject(s.dc, b);
    PatBlt(s.dc, 0, 0, 3, 1, PATINVERT);
    SelectObject(s.dc, prev);
    DeleteObject(b);
  }
  EXPECT_EQ(s.Pixel(0, 0), newBk);  // the old background becomes the new one
  EXPECT_EQ(s.Pixel(1, 0), RGB(0, 0, 0) ^ oldBk ^ newBk);
  EXPECT_EQ(s.Pixel(2, 0), RGB(255, 0, 0) ^ oldBk ^ newBk);
}

TEST(Blits, StretchShrinkCombinesUnderBlackOnWhiteOnly) {
  for (int mode : {BLACKONWHITE, COLORONCOLOR, WHITEONBLACK}) {
    Surface src(4, 1), dst(2, 1, 32, RGB(255, 0, 0));
    Paint(src, {"#..."});
    SetStretchBltMode(dst.dc, mode);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    // The two target pixels cover '#.' and '..'. BLACKONWHITE ANDs a pair and so keeps the black
    // pixel; WHITEONBLACK ORs it to white, and COLORONCOLOR drops pixels, here the black one.
    EXPECT_EQ(dst.Rows(), (Rows{mode == BLACKONWHITE ? "#." : ".."})) << mode;
  }
}

TEST(Blits, StretchEnlargeReplicates) {
  Surface src(2, 1), dst(6, 2);
  Paint(src, {"#r"});
  StretchBlt(dst.dc, 0, 0, 6, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.Rows(), (Rows{"###rrr", "###rrr"}));
  // A negative width mirrors.
  StretchBlt(dst.dc, 5, 0, -6, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
  // Starting at x 5 and running left, the first source pixel fills 5 to 3 and the second 2 to 0.
  EXPECT_EQ(dst.Rows()[0], "rrr###");
}

TEST(Blits, ClipAndSurfaceEdgesBoundTheCopy) {
  Surface src(3, 3, 32, RGB(0, 0, 0)), dst(4, 4);
  HRGN clip = CreateRectRgn(0, 0, 2, 4);
  SelectClipRgn(dst.dc, clip);
  BitBlt(dst.dc, -1, 1, 4, 4, src.dc, 0, 0, SRCCOPY);
  // The copy starts at x -1, so source column 1 lands in column 0, and the clip stops it after
  // column 1. Pixel lifts the clip while reading, so a stray write could not hide behind it.
  EXPECT_EQ(dst.Rows(), (Rows{"....", "##..", "##..", "##.."}));
  DeleteObject(clip);
  // A source rectangle beyond the surface leaves those pixels alone.
  Surface d2(4, 1, 32, RGB(255, 0, 0));
  BitBlt(d2.dc, 0, 0, 4, 1, src.dc, 1, 0, SRCCOPY);
  EXPECT_EQ(d2.Rows(), (Rows{"##rr"}));
}

TEST(Blits, OverlappingCopyOnOneSurface) {
  Surface s(5, 1);
  Paint(s, {"#r..."});
  // Copying left to right in place would spread the first pixel along the row. The next copy, to
  // the left, would go wrong in the opposite order, so both directions are covered.
  BitBlt(s.dc, 1, 0, 4, 1, s.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(s.Rows(), (Rows{"##r.."}));
  Paint(s, {"..#r."});
  BitBlt(s.dc, 0, 0, 3, 1, s.dc, 2, 0, SRCCOPY);
  EXPECT_EQ(s.Rows(), (Rows{"#r.r."}));
  StretchBlt(s.dc, 0, 0, 4, 1, s.dc, 4, 0, 2, 1, SRCCOPY);  // half the source lies past the edge
  // Source pixel 4 is white and fills targets 0 and 1. Pixel 5 does not exist, so targets 2 and 3
  // keep '.' and 'r'.
  EXPECT_EQ(s.Rows(), (Rows{"...r."}));
}

TEST(Blits, MirroredCopyOnOneSurfaceReadsLikeOneFromAnother) {
  // A negative source extent reads the pixels from its end + 1 up to its start.
  for (bool sameSurface : {false, true}) {
    Surface s(5, 1), other(5, 1);
    Paint(s, {"#rgb."});
    Paint(other, {"#rgb."});
    // Source pixels 3, 2, 1 go to targets 0, 1, 2. On one surface these overlap: writing 'g' to
    // pixel 1 before reading it would give "bggb.".
    StretchBlt(s.dc, 0, 0, 3, 1, sameSurface ? s.dc : other.dc, 3, 0, -3, 1, SRCCOPY);
    EXPECT_EQ(s.Rows(), (Rows{"bgrb."})) << (sameSurface ? "same surface" : "two surfaces");
  }
}

TEST(Bitmaps, MonochromeConvertsThroughTextAndBackgroundColours) {
  Surface mono(3, 1, 1), colour(3, 1);
  Paint(mono, {"#.#"});
  EXPECT_EQ(mono.Rows(), (Rows{"#.#"}));
  SetTextColor(colour.dc, RGB(255, 0, 0));
  SetBkColor(colour.dc, RGB(0, 0, 255));
  // Clear bits take the destination's text colour and set bits its background colour, so "#.#"
  // becomes "rbr".
  BitBlt(colour.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.Rows(), (Rows{"rbr"}));
  // Colour to monochrome: the source's background colour becomes white.
  SetBkColor(colour.dc, RGB(255, 0, 0));
  BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mono.Rows(), (Rows{".#."}));
}

TEST(Bitmaps, CompatibleDepthFollowsWhatTheDcDrawsOn) {
  HDC mem = CreateCompatibleDC(nullptr);
  BITMAP bm;
  HBITMAP first = CreateCompatibleBitmap(mem, 4, 4);  // the stock 1 x 1 monochrome bitmap
  GetObject(first, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP screenLike = CreateCompatibleBitmap(plat::ScreenDC(), 4, 3);
  GetObject(screenLike, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 3);
  SelectObject(mem, screenLike);
  HBITMAP next = CreateCompatibleBitmap(mem, 2, 2);
  GetObject(next, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // A bitmap lives in one DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, screenLike), nullptr);
  DeleteDC(mem);
  EXPECT_NE(SelectObject(other, screenLike), nullptr);
  DeleteDC(other);
  for (HBITMAP b : {first, screenLike, next}) DeleteObject(b);
}

TEST(Bitmaps, CheckMarkIsThirteenSquareMonochrome) {
  TBitmap check(nullptr, OBM_CHECK);
  EXPECT_EQ(check.Width(), 13);
  EXPECT_EQ(check.Height(), 13);
  EXPECT_EQ(check.BitsPixel(), 1);
  TMemoryDC dc(check);
  int ink = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) ink += dc.GetPixel(x, y) == RGB(0, 0, 0);
  EXPECT_GT(ink, 10);
}

TEST(Bitmaps, BitsRoundTripAtEachDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    const int w = 5, h = 2;
    // Rows of these bitmaps are padded to 16 bits: five 4-bit pixels take 20 bits, rounded up to 4
    // bytes.
    int pitch = ((w * bpp + 15) / 16) * 2;
    std::vector<BYTE> bits(std::size_t(pitch * h));
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 37 + 11);
    // Keep padding bits and the 16-bit top bit and the 32-bit fourth byte zero.
    for (int y = 0; y < h; ++y) {
      int used = (w * bpp + 7) / 8;
      for (int i = used; i < pitch; ++i) bits[std::size_t(y * pitch + i)] = 0;
      // Five 1-bit pixels fill the top five bits of the first byte. At 4 bits the fifth pixel
      // fills just the high half of the third byte.
      if (bpp == 1) bits[std::size_t(y * pitch)] &= 0xF8;
      if (bpp == 4) bits[std::size_t(y * pitch + 2)] &= 0xF0;
      if (bpp == 16)
        for (int x = 0; x < w; ++x) bits[std::size_t(y * pitch + 2 * x + 1)] &= 0x7F;
      if (bpp == 32)
        for (int x = 0; x < w; ++x) bits[std::size_t(y * pitch + 4 * x + 3)] = 0;
    }
    HBITMAP b = CreateBitmap(w, h, 1, UINT(bpp), bits.data());
    std::vector<BYTE> back(bits.size(), 0xEE);
    EXPECT_EQ(GetBitmapBits(b, LONG(back.size()), back.data()), LONG(bits.size()));
    EXPECT_EQ(back, bits) << bpp;
    DeleteObject(b);
  }
}

}  // namespace
