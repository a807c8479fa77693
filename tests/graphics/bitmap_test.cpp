// Device-dependent bitmaps: snapshots of a DC, drawing with raster
// operations, stretching, writing .bmp files.
#include "graphics/bitmap.h"

#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "support/golden.h"

namespace {

// Checks device bitmaps by filling them with a pattern computed from the coordinates, copying,
// drawing, stretching or saving them, and comparing pixels. Since a pixel's colour follows from
// its place, as (10, 20) gives red 30, green 100 and blue 30, a shifted or swapped copy shows up.
// Patterned supplies sources and targets, and Pixels reads a bitmap back through a temporary DC.
COLORREF Pattern(int x, int y) { return RGB(x * 3 % 256, y * 5 % 256, (x ^ y) & 255); }

// A memory DC on a 32-bit bitmap drawn with Pattern.
struct Patterned {
    Patterned(int w, int h) : bitmap(w, h, 1, 32), dc(bitmap)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dc.SetPixel(x, y, Pattern(x, y));
    }
    // Declared before dc, so it exists when the DC is built on it and outlives the DC. GDI does
    // not delete a bitmap that is still selected.
    TBitmap bitmap;
    TMemoryDC dc;
};

golden::Image Pixels(const TBitmap& bitmap)
{
    // A bitmap can be selected into only one memory DC at a time; this one lets go of it on
    // return.
    TMemoryDC dc(bitmap);
    return golden::FromDC(dc);
}

TEST(Bitmap, SnapshotsHaveTheRectanglesSizeAndPixels)
{
    Patterned source(80, 60);
    TOBmp shot(source.dc, TRect(10, 20, 60, 50));
    ASSERT_EQ(shot.Width(), 50);
    ASSERT_EQ(shot.Height(), 30);
    golden::Image image = Pixels(shot), whole = golden::FromDC(source.dc);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(image.At(x, y), whole.At(x + 10, y + 20)) << x << "," << y;

    // Only 30 x 20 pixels of this rectangle lie on the 80 x 60 source, yet the snapshot keeps the
    // full 50 x 30. Its pixel (29, 19) is the source's last, (79, 59).
    TOBmp beyond(source.dc, TRect(50, 40, 100, 70));
    EXPECT_EQ(beyond.Width(), 50);
    EXPECT_EQ(beyond.Height(), 30);
    EXPECT_EQ(Pixels(beyond).At(29, 19), whole.At(79, 59));
}

TEST(Bitmap, DrawsWholeOrInPartWithAnyRasterOperation)
{
    Patterned source(20, 10);
    TOBmp bitmap(source.dc, TRect(0, 0, 20, 10));
    Patterned target(40, 30);
    golden::Image before = golden::FromDC(target.dc);

    TRect part(5, 2, 15, 8);
    // SRCINVERT combines by exclusive or, so drawing the same part twice restores the target. The
    // check in between proves that the first call drew something.
    EXPECT_TRUE(bitmap.Draw(target.dc, 7, 9, &part, SRCINVERT));
    EXPECT_NE(golden::FromDC(target.dc).pixels, before.pixels);
    EXPECT_TRUE(bitmap.Draw(target.dc, 7, 9, &part, SRCINVERT));
    EXPECT_EQ(golden::FromDC(target.dc).pixels, before.pixels);

    EXPECT_TRUE(bitmap.Draw(target.dc, 3, 4));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(TColor(GetPixel(target.dc, 3 + x, 4 + y)), TColor(Pattern(x, y))) << x << "," << y;
    // The first pixel right of the bitmap, 3 + 20, still has the target's own pattern.
    EXPECT_EQ(TColor(GetPixel(target.dc, 23, 4)), TColor(Pattern(23, 4)));

    Patterned big(60, 40);
    // Exactly twice the size, so each source pixel becomes a 2 x 2 block: target (7, 5) shows
    // source (3, 2).
    EXPECT_TRUE(bitmap.StretchDraw(big.dc, TRect(0, 0, 40, 20)));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(TColor(GetPixel(big.dc, x, y)), TColor(Pattern(x / 2, y / 2))) << x << "," << y;
}

TEST(Bitmap, WrittenFilesReadBackToTheSamePixels)
{
    Patterned source(13, 7);
    TOBmp deep(source.dc, TRect(0, 0, 13, 7));
    std::string path = ::testing::TempDir() + "deep.bmp";
    ASSERT_TRUE(deep.WriteFile(path.c_str(), nullptr));
    TODib back(path.c_str());
    EXPECT_EQ(golden::FromDib(back).pixels, Pixels(deep).pixels);

    TOPalette palette;
    TOBmp indexed(13, 7, 1, 8);
    {
        // The inner scope ends the DC before WriteFile, because GDI reads a bitmap's bits reliably
        // only while it is not selected.
        TMemoryDC dc(indexed);
        palette.RealizeInDC(dc);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                dc.SetPixel(x, y, PALETTEINDEX(WORD(x * 16 + y)));
    }
    path = ::testing::TempDir() + "indexed.bmp";
    ASSERT_TRUE(indexed.WriteFile(path.c_str(), &palette));
    TODib read(path.c_str());
    EXPECT_EQ(read.GetPixel(5, 3), 83);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            TColorTriple t = read.GetPixelRGB(x, y);
            ASSERT_EQ(RGB(t.red, t.green, t.blue), palette.OffsetToColor(x * 16 + y)) << x << "," << y;
        }
    // A folder that does not exist gives false, not an exception.
    EXPECT_FALSE(indexed.WriteFile((::testing::TempDir() + "no/such/folder/x.bmp").c_str(), &palette));
}

}  // namespace
