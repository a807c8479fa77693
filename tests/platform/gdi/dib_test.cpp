// DIB transfers, the .bmp reader and writer, TDib and global memory.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Stores the low byte first, as .bmp fields need. The caller has to size the vector beforehand,
// since nothing here grows it.
void Put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = BYTE(v), b[at + 1] = BYTE(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = BYTE(v >> (8 * i));
}

// A .bmp file written field by field: header of hs bytes (12, 40, 108 or 124),
// optional bit-field masks, colour table (BGR for 12-byte headers) and pixel data.
Bytes Bmp(int hs, int w, int h, int bpp, DWORD compression, const std::vector<COLORREF>& table,
          const Bytes& pixels, const std::vector<DWORD>& masks = {}, DWORD clrUsed = 0) {
  // Separate masks are counted after a 40-byte header; the 108 and 124-byte ones hold them inside.
  // A 12-byte header goes with three-byte colour entries.
  std::size_t maskBytes = hs == 40 ? masks.size() * 4 : 0, entry = hs == 12 ? 3 : 4;
  std::size_t off = 14 + std::size_t(hs) + maskBytes + table.size() * entry;
  Bytes b(off + pixels.size(), 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, std::uint32_t(b.size()));
  Put32(b, 10, std::uint32_t(off));
  Put32(b, 14, std::uint32_t(hs));
  if (hs == 12) {
    // The 12-byte header stores width and height in 16 bits, so the fields after them sit earlier
    // than in the longer headers.
    Put16(b, 18, unsigned(w)), Put16(b, 20, unsigned(h)), Put16(b, 22, 1), Put16(b, 24, unsigned(bpp));
  } else {
    Put32(b, 18, std::uint32_t(w)), Put32(b, 22, std::uint32_t(h)), Put16(b, 26, 1);
    Put16(b, 28, unsigned(bpp)), Put32(b, 30, compression), Put32(b, 46, clrUsed);
  }
  for (std::size_t i = 0; i < masks.size(); ++i) Put32(b, 14 + 40 + 4 * i, masks[i]);
  std::size_t t = 14 + std::size_t(hs) + maskBytes;
  for (COLORREF c : table) {
    b[t] = GetBValue(c), b[t + 1] = GetGValue(c), b[t + 2] = GetRValue(c);
    t += entry;
  }
  std::copy(pixels.begin(), pixels.end(), b.begin() + std::ptrdiff_t(off));
  return b;
}

// The picture of a packed DIB, drawn onto a 32-bit surface.
Rows Picture(const Bytes& packed) {
  // Expects a 40-byte header followed by four-byte colour entries, whichever header the file had;
  // the pixel address passed below depends on it.
  auto* info = reinterpret_cast<const BITMAPINFO*>(packed.data());
  int w = info->bmiHeader.biWidth, h = std::abs(info->bmiHeader.biHeight);
  // A zero colour count means a full table, so 2 entries at 1 bit and 256 at 8 bits, while deeper
  // images have none. A wrong count would start the pixels in the wrong place.
  int entries = info->bmiHeader.biBitCount <= 8
                    ? (info->bmiHeader.biClrUsed ? int(info->bmiHeader.biClrUsed) : 1 << info->bmiHeader.biBitCount)
                    : 0;
  Surface s(w, h);
  SetDIBitsToDevice(s.dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), packed.data() + 40 + 4 * entries,
                    info, DIB_RGB_COLORS);
  return s.Rows();
}

Rows Read(const Bytes& file) {
  Bytes packed;
  EXPECT_TRUE(plat::ReadBmp(file.data(), file.size(), &packed));
  // A failed read is reported above without stopping the test, so an empty result must not reach
  // Picture, which would read a header from it.
  return packed.empty() ? Rows{} : Picture(packed);
}

const COLORREF K = RGB(0, 0, 0), W = RGB(255, 255, 255), R = RGB(255, 0, 0), G = RGB(0, 255, 0),
               B = RGB(0, 0, 255);

// Stored rows are padded to four bytes. In the 1-bit case 0x54 is 0101010 and a spare bit, hence
// "#.#.#.#", and 0xAA gives the inverse. In the 4-bit case 0x23 0x40 holds the indices 2, 3 and 4,
// with the last half byte unused.
TEST(BmpReader, IndexedDepthsAndWidths) {
  // 1 bit, width 7, two rows bottom-up: bottom "#.#.#.#", top ".#.#.#.".
  EXPECT_EQ(Read(Bmp(40, 7, 2, 1, BI_RGB, {K, W}, {0x54, 0, 0, 0, 0xAA, 0, 0, 0})),
            (Rows{".#.#.#.", "#.#.#.#"}));
  // 4 bits, width 3, one row.
  EXPECT_EQ(Read(Bmp(40, 3, 1, 4, BI_RGB, {K, W, R, G, B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x23, 0x40, 0, 0})),
            (Rows{"rgb"}));
  // 8 bits with a 3-entry table, width 5.
  EXPECT_EQ(Read(Bmp(40, 5, 1, 8, BI_RGB, {R, G, B}, {0, 1, 2, 1, 0, 0, 0, 0}, {}, 3)), (Rows{"rgbgr"}));
  // A 12-byte header with a BGR table.
  std::vector<COLORREF> table(256, K);
  // The 12-byte header has no colour count, so the 8-bit table needs all 256 entries. The first
  // stored row has index 1 and is the bottom one, which puts red below blue.
  table[1] = R, table[2] = B;
  EXPECT_EQ(Read(Bmp(12, 1, 2, 8, BI_RGB, table, {1, 0, 0, 0, 2, 0, 0, 0})),
            (Rows{"b", "r"}));
}

// At 24 bits a one-pixel row takes three bytes in blue, green, red order and one of padding. The
// same bytes are read with heights 2 and -2, so just the row order differs.
TEST(BmpReader, DirectColourDepthsAndTopDown) {
  // 24 bits, width 1, height 2.
  EXPECT_EQ(Read(Bmp(40, 1, 2, 24, BI_RGB, {}, {0, 0, 255, 0, 255, 0, 0, 0})), (Rows{"b", "r"}));
  // A negative height stores the top row first.
  EXPECT_EQ(Read(Bmp(40, 1, -2, 24, BI_RGB, {}, {0, 0, 255, 0, 255, 0, 0, 0})), (Rows{"r", "b"}));
  // 32 bits in a 108-byte header.
  EXPECT_EQ(Read(Bmp(108, 3, 1, 32, BI_RGB, {}, {0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0})), (Rows{"g.#"}));
  // 16 bits, 5-6-5 bit fields, width 3 (padded to 8 bytes).
  EXPECT_EQ(Read(Bmp(40, 3, 1, 16, BI_BITFIELDS, {}, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0},
                     {0xF800, 0x07E0, 0x001F})),
            (Rows{"rgb"}));
  // 32-bit bit fields in a 124-byte header (masks inside it).
  Bytes v5 = Bmp(124, 2, 1, 32, BI_BITFIELDS, {}, {0, 0xFF, 0, 0, 0, 0, 0, 0xFF});
  // Red sits in the second byte, green in the third and blue in the fourth, an unusual order that
  // comes out as "rb" only if the header's masks are used.
  Put32(v5, 54, 0x0000FF00), Put32(v5, 58, 0x00FF0000), Put32(v5, 62, 0xFF000000);
  EXPECT_EQ(Read(v5), (Rows{"rb"}));
}

TEST(BmpReader, RunLengthEncodings) {
  // RLE8: a run of 3 index 1, an absolute run 2,0,2, end of line; row 2: 5 x index 2; end.
  Bytes rle8 = {3, 1, 0, 3, 2, 0, 2, 0, 0, 0, 5, 2, 0, 1};
  // The absolute run has three bytes and a padding zero to keep its length even. The second row
  // encodes five of six pixels, so the last one shows index 0, black.
  Bytes f8 = Bmp(40, 6, 2, 8, BI_RLE8, {K, R, G}, rle8, {}, 3);
  EXPECT_EQ(Read(f8), (Rows{"ggggg#", "rrrg#g"}));
  // RLE4: 5 pixels alternating indices 1 and 2, then end of bitmap.
  Bytes f4 = Bmp(40, 5, 1, 4, BI_RLE4, {K, R, B}, {5, 0x12, 0, 1}, {}, 3);
  // The byte 0x12 alternates its halves over the five pixels: 1, 2, 1, 2, 1.
  EXPECT_EQ(Read(f4), (Rows{"rbrbr"}));
}

TEST(BmpReader, RefusesMalformedFilesWithoutReadingOutside) {
  Bytes good = Bmp(40, 3, 2, 24, BI_RGB, {}, Bytes(24, 0));
  Bytes packed;
  // The unchanged file must be accepted first, or the refusals below would prove nothing about the
  // fields they change.
  ASSERT_TRUE(plat::ReadBmp(good.data(), good.size(), &packed));
  auto refused = [&](Bytes f) {
    // An exact-size heap copy, so any read past the end is caught.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[f.size() ? f.size() : 1]);
    std::copy(f.begin(), f.end(), exact.get());
    Bytes out;
    return !plat::ReadBmp(exact.get(), f.size(), &out);
  };
  Bytes truncated(good.begin(), good.end() - 1);
  EXPECT_TRUE(refused(truncated));
  Bytes offsetPast = good;
  Put32(offsetPast, 10, std::uint32_t(good.size() + 10));
  EXPECT_TRUE(refused(offsetPast));
  Bytes huge = good;
  // The image size for these dimensions is far past 32 bits, so a reader that multiplied in 32
  // bits could wrap to a small number.
  Put32(huge, 18, 0x7FFFFFFF), Put32(huge, 22, 0x7FFFFFFF);
  EXPECT_TRUE(refused(huge));
  Bytes sevenBits = good;
  Put16(sevenBits, 28, 7);
  EXPECT_TRUE(refused(sevenBits));
  Bytes rleWrongDepth = good;
  Put32(rleWrongDepth, 30, BI_RLE8);
  EXPECT_TRUE(refused(rleWrongDepth));
  EXPECT_TRUE(refused(Bmp(40, 5, 1, 4, BI_RLE4, {K, R, B}, {5, 0x12, 0, 3, 1}, {}, 3)));  // absolute run past the end
  EXPECT_TRUE(refused(Bmp(40, 5, 1, 8, BI_RGB, {R}, Bytes(8, 0), {}, 300)));  // more colours than indices
  EXPECT_TRUE(refused(Bmp(40, 8000, 8000, 8, BI_RLE8, {R}, {0, 1}, {}, 1)));  // a huge image from two bytes
  Bytes oddHeader = good;
  Put32(oddHeader, 14, 64);
  EXPECT_TRUE(refused(oddHeader));
  // The cuts fall before the signature is complete, right after the 14-byte file header, inside
  // the info header and one byte short of its end at 54.
  for (std::size_t n : {0, 1, 14, 20, 53}) EXPECT_TRUE(refused(Bytes(good.begin(), good.begin() + std::ptrdiff_t(n))));
}

TEST(BmpWriter, WriteThenReadIsTheIdentity) {
  for (int bpp : {1, 4, 8, 24}) {
    TDib dib(5, 3, bpp == 24 ? 0 : 1u << bpp);
    for (int i = 0; i < dib.NumColors(); ++i) dib.SetColor(i, TColor(BYTE(i * 7), BYTE(255 - i), BYTE(i * 3)));
    for (int y = 0; y < 3; ++y)
      for (int i = 0; i < dib.Pitch(); ++i) dib.ScanLine(y)[i] = BYTE(y * 31 + i * 17);
    // Padding bits stay zero.
    for (int y = 0; y < 3; ++y) {
      int used = (5 * bpp + 7) / 8;
      for (int i = used; i < dib.Pitch(); ++i) dib.ScanLine(y)[i] = 0;
      if (bpp == 1) dib.ScanLine(y)[0] &= 0xF8;
      if (bpp == 4) dib.ScanLine(y)[2] &= 0xF0;
    }
    Bytes file, packed;
    ASSERT_TRUE(plat::WriteBmp(dib.GetInfo(), dib.GetBits(), &file));
    ASSERT_TRUE(plat::ReadBmp(file.data(), file.size(), &packed));
    // This relies on the TDib keeping header, table and pixels in one run of memory, so that the
    // packed size spans all three. The comparison then skips the 40 header bytes.
    Bytes original(reinterpret_cast<const BYTE*>(dib.GetInfo()),
                   reinterpret_cast<const BYTE*>(dib.GetInfo()) + packed.size());
    EXPECT_EQ(Bytes(packed.begin() + 40, packed.end()), Bytes(original.begin() + 40, original.end())) << bpp;
  }
}

TEST(TDibFiles, WriteFileAndReadBackAndRefuseUnreadable) {
  auto dir = std::filesystem::temp_directory_path() / ("kalmo-dib-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "pic.bmp").string();
  TDib dib(2, 2, 0);
  dib.ScanLine(1)[2] = 255;  // top-left red (bottom-up: the last storage row is the top)
  ASSERT_TRUE(dib.WriteFile(path.c_str()));
  TDib back(path.c_str());
  EXPECT_EQ(back.Width(), 2);
  EXPECT_EQ(back.BitsPixel(), 24);
  EXPECT_EQ(back.ScanLine(1)[2], 255);
  // Rows outside 0 to 1 give null, both past the end and below zero.
  EXPECT_EQ(back.ScanLine(2), nullptr);
  EXPECT_EQ(back.ScanLine(-1), nullptr);
  std::ofstream(dir / "bad.bmp") << "BM not a bitmap";
  try {
    TDib bad((dir / "bad.bmp").string().c_str());
    ADD_FAILURE() << "no exception";
  } catch (const TXGdi& e) {
    EXPECT_STREQ(e.what(), "GDI file read failure");
  }
  EXPECT_THROW(TDib((dir / "missing.bmp").string().c_str()), TXGdi);
  // A failed write returns false, unlike a failed read, where the constructor throws.
  EXPECT_FALSE(dib.WriteFile((dir / "no/such/dir.bmp").string().c_str()));
  std::filesystem::remove_all(dir);
}

TEST(TDibBlocks, AdoptsPackedBlocksAndCopies) {
  // A packed 8-bit DIB in global memory: header, 2 colours, one 4-byte row.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 8 + 4);
  auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
  *h = BITMAPINFOHEADER{40, 3, 1, 1, 8, BI_RGB, 4, 0, 0, 2, 0};
  // RGBQUAD holds blue, green, red, so this is red. The table starts right after the header, and
  // entry 0 stays black from the zeroed block.
  reinterpret_cast<RGBQUAD*>(h + 1)[1] = RGBQUAD{0, 0, 255, 0};
  GlobalUnlock(block);
  TDib dib(block, AutoDelete);
  ASSERT_TRUE(dib.IsOK());
  EXPECT_EQ(dib.NumColors(), 2);
  EXPECT_EQ(dib.GetColor(1), RGB(255, 0, 0));
  EXPECT_EQ(dib.GetColor(2), RGB(0, 0, 0));  // past the table: nothing read
  // The copy has its own block, so recolouring it leaves the first image red.
  TDib copy(dib);
  copy.SetColor(1, TColor(0, 255, 0));
  EXPECT_EQ(dib.GetColor(1), RGB(255, 0, 0));
  EXPECT_EQ(copy.GetColor(1), RGB(0, 255, 0));
  EXPECT_NE(HGLOBAL(copy), HGLOBAL(dib));
  // A block too small for what its header claims stays unusable.
  HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 44);
  *static_cast<BITMAPINFOHEADER*>(GlobalLock(small)) = BITMAPINFOHEADER{40, 100, 100, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  GlobalUnlock(small);
  // The header claims 100 rows of 300 bytes, but the block has just 4 bytes after the header.
  TDib bad(small, AutoDelete);
  EXPECT_FALSE(bad.IsOK());
  EXPECT_EQ(bad.ScanLine(0), nullptr);
  EXPECT_EQ(bad.Width(), 0);
  // Palette indices and back.
  std::vector<PALETTEENTRY> e = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}};
  TPalette pal(e.data(), 3);
  // The colours in the table give way to palette indices: red matches entry 1 of the palette, and
  // the way back looks the colour up again.
  EXPECT_TRUE(dib.ChangeModeToPal(pal));
  EXPECT_EQ(dib.Usage(), DIB_PAL_COLORS);
  EXPECT_EQ(dib.GetIndices()[1], 1);
  EXPECT_TRUE(dib.ChangeModeToRGB(pal));
  EXPECT_EQ(dib.GetColor(1), RGB(255, 0, 0));
}

TEST(DibTransfers, PartOfABottomUpImageShowsTheIntendedRows) {
  // 1 x 4 image, rows top to bottom red, green, blue, black.
  TDib dib(1, 4, 0);
  const COLORREF top[4] = {R, G, B, K};
  for (int y = 0; y < 4; ++y) {
    // Storage runs bottom-up, so image row y is storage row 3 - y, and red goes to storage row 3.
    BYTE* row = dib.ScanLine(3 - y);
    row[0] = GetBValue(top[y]), row[1] = GetGValue(top[y]), row[2] = GetRValue(top[y]);
  }
  Surface s(1, 2);
  // Image rows 1..2 (top-down): source y = height - bottom = 4 - 3.
  SetDIBitsToDevice(s.dc, 0, 0, 1, 2, 0, 4 - 3, 0, 4, dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS);
  EXPECT_EQ(s.Rows(), (Rows{"g", "b"}));
  Surface big(2, 8);
  StretchDIBits(big.dc, 0, 0, 2, 8, 0, 0, 1, 4, dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(big.Rows(), (Rows{"rr", "rr", "gg", "gg", "bb", "bb", "##", "##"}));
}

TEST(DibTransfers, PaletteIndicesShowLogicalEntries) {
  std::vector<PALETTEENTRY> e(8);
  for (int i = 0; i < 8; ++i) e[std::size_t(i)] = PALETTEENTRY{BYTE(i * 30), BYTE(200 - i * 20), BYTE(i), 0};
  TPalette pal(e.data(), 8);
  // The colour table holds palette indices here and the test does not fill it, so the result
  // depends on the constructor mapping index i to entry i.
  TDib dib(8, 1, 256, DIB_PAL_COLORS);
  for (int i = 0; i < 8; ++i) dib.ScanLine(0)[i] = BYTE(i);
  Surface s(8, 1);
  // The indices are looked up in the palette selected in the DC, so it goes in before the
  // transfer. Pixel 3 then shows (90, 140, 3).
  SelectPalette(s.dc, pal, FALSE);
  SetDIBitsToDevice(s.dc, 0, 0, 8, 1, 0, 0, 0, 1, dib.GetBits(), dib.GetInfo(), DIB_PAL_COLORS);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.Pixel(i, 0), RGB(i * 30, 200 - i * 20, i));
}

TEST(DibTransfers, GetAndSetDibitsRoundTripAtEveryDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    const int w = 5, h = 3;
    // Indexed depths go through bitmaps of the same depth; the others through 32 bits.
    HBITMAP bm = CreateBitmap(w, h, 1, UINT(bpp <= 8 ? bpp : 32), nullptr);
    // Leaves room for the largest table, 256 entries at 8 bits, because GetDIBits writes the table
    // after the header.
    std::vector<BYTE> block(40 + 256 * 4, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader = BITMAPINFOHEADER{40, w, h, 1, WORD(bpp), BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_EQ(GetDIBits(dc, bm, 0, h, nullptr, info, DIB_RGB_COLORS), 1);  // fills the header and table
    // DIB rows are padded to 32 bits: five 4-bit pixels take 20 bits and so 4 bytes, five 24-bit
    // ones 15 bytes and so 16.
    std::size_t pitch = (std::size_t(w) * std::size_t(bpp) + 31) / 32 * 4;
    EXPECT_EQ(info->bmiHeader.biSizeImage, pitch * h);
    std::vector<BYTE> bits(pitch * h), back(pitch * h, 0xEE);
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 53 + 7);
    for (int y = 0; y < h; ++y) {  // padding, spare bits and 16-bit top bits zero
      BYTE* row = bits.data() + std::size_t(y) * pitch;
      std::size_t used = (std::size_t(w) * std::size_t(bpp) + 7) / 8;
      for (std::size_t i = used; i < pitch; ++i) row[i] = 0;
      if (bpp == 1) row[0] &= 0xF8;
      if (bpp == 4) row[2] &= 0xF0;
      if (bpp == 8) for (int x = 0; x < w; ++x) row[x] %= 20;  // entries of the default palette
      if (bpp == 16) for (int x = 0; x < w; ++x) row[2 * x + 1] &= 0x7F;
      if (bpp == 32) for (int x = 0; x < w; ++x) row[4 * x + 3] = 0;
    }
    ASSERT_EQ(SetDIBits(dc, bm, 0, h, bits.data(), info, DIB_RGB_COLORS), h) << bpp;
    ASSERT_EQ(GetDIBits(dc, bm, 0, h, back.data(), info, DIB_RGB_COLORS), h);
    EXPECT_EQ(back, bits) << bpp;
    DeleteDC(dc);
    DeleteObject(bm);
  }
}

TEST(DibTransfers, BitmapAndDibConvertBothWays) {
  Surface s(3, 2);
  SetPixel(s.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(s.dc, 2, 1, RGB(0, 0, 255));
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  // NoAutoDelete leaves the bitmap with the Surface, whose destructor deletes it.
  TBitmap bm(s.bitmap, NoAutoDelete);
  HGDIOBJ keep = SelectObject(s.dc, CreateBitmap(1, 1, 1, 1, nullptr));  // free the bitmap for reading
  TDib dib(bm);
  EXPECT_EQ(dib.Width(), 3);
  EXPECT_EQ(dib.BitsPixel(), 24);
  EXPECT_EQ(dib.ScanLine(1)[2], 255);  // top row, first pixel red
  TBitmap again(dib);
  EXPECT_EQ(again.BitsPixel(), 32);
  TMemoryDC dc(again);
  EXPECT_EQ(dc.GetPixel(2, 1), RGB(0, 0, 255));
  // Selecting the Surface's bitmap again returns the 1 x 1 one, which can then be deleted.
  DeleteObject(SelectObject(s.dc, keep));
}

TEST(GlobalMemory, LocksSizesAndFailures) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GlobalSize(g), 16u);
  auto* p = static_cast<BYTE*>(GlobalLock(g));
  EXPECT_EQ(p[15], 0);
  EXPECT_EQ(GlobalLock(g), p);
  EXPECT_EQ(GlobalFlags(g) & GMEM_LOCKCOUNT, 2u);
  // Unlocking reports whether the block is still locked: true with one lock left, false when the
  // count reaches 0.
  EXPECT_TRUE(GlobalUnlock(g));
  EXPECT_FALSE(GlobalUnlock(g));
  EXPECT_EQ(GlobalFlags(g) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalHandle(p), g);
  EXPECT_EQ(GlobalFree(g), nullptr);
  EXPECT_EQ(GlobalLock(g), nullptr);
  EXPECT_EQ(GlobalSize(g), 0u);
  HLOCAL l = LocalAlloc(LMEM_FIXED, 8);
  // For fixed memory the handle is the address itself.
  EXPECT_EQ(GlobalLock(l), static_cast<void*>(l));
  EXPECT_EQ(LocalFree(l), nullptr);
  // One more allocation succeeds and later ones fail, so the TDib below cannot get its block and
  // throws.
  plat::FailAllocationsAfterForTests(1);
  HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 4), nullptr);
  EXPECT_THROW(TDib(4, 4, 0), TXOutOfMemory);
  // The limit is shared state, so it is switched off here before later allocations and tests meet
  // it.
  plat::FailAllocationsAfterForTests(-1);
  EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 4), nullptr);
  GlobalFree(first);
}

}  // namespace
