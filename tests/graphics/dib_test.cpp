// Device-independent bitmaps: storage layouts, pixel and row writes, lines,
// spans, triangles, fills, transfers to DCs, .bmp files.
#include "graphics/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "bmp_fixture.h"
#include "support/golden.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of a 24-bit image that are not black.
Pixels Lit(const TODib& dib)
{
    Pixels lit;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            TColorTriple t = dib.GetPixelRGB(x, y);
            // Black counts as untouched, so tests that use this must draw in another colour.
            if (t.red || t.green || t.blue)
                lit.insert({x, y});
        }
    return lit;
}

// Storage row r of a DIB (0: first in memory).
const BYTE* Storage(const TODib& dib, int row) { return static_cast<const BYTE*>(dib.GetBits()) + row * dib.BytesPerRow(); }

// A 32-bit memory surface to draw DIBs on.
struct Surface {
    Surface(int w, int h) : bitmap(CreateBitmap(w, h, 1, 32, nullptr)), dc(CreateCompatibleDC(nullptr))
    {
        SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        // The DC goes first: a bitmap that is still selected cannot be deleted.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap;
    HDC dc;
};

TEST(Dib, StatedEdgeCases)
{
    TODib rgb(5, 3);
    // Five pixels take 15 bytes, rounded up to a multiple of 4.
    EXPECT_EQ(rgb.BytesPerRow(), 16);
    // The slack is the row's bytes less its width in pixels, 16 - 5, not less the 15 bytes the
    // pixels take up.
    EXPECT_EQ(rgb.RowSlack(), 11);
    EXPECT_TRUE(rgb.IsTrueColor());
    rgb.SetPixelRGB(0, 0, 255, 0, 0);
    // Rows are stored bottom up, so image row 0 of 3 is storage row 2, and each pixel is stored
    // blue, green, red.
    EXPECT_EQ(std::vector<BYTE>(Storage(rgb, 2), Storage(rgb, 2) + 3), (std::vector<BYTE>{0, 0, 255}));
    rgb.SetPixelColor(1, 1, RGB(10, 20, 30));
    EXPECT_EQ(std::vector<BYTE>(Storage(rgb, 1) + 3, Storage(rgb, 1) + 6), (std::vector<BYTE>{30, 20, 10}));

    // The third argument is the number of colours, not the depth: 256 gives one byte per pixel.
    TODib indexed(4, 2, 256);
    EXPECT_FALSE(indexed.IsTrueColor());
    indexed.SetPixelColor(2, 0, PALETTEINDEX(7));
    EXPECT_EQ(Storage(indexed, 1)[2], 7);
    EXPECT_EQ(indexed.GetPixel(2, 0), 7);

    TODib nibbles(3, 2, 16);
    nibbles.Fill(5);
    for (int row = 0; row < 2; ++row) {
        // Three pixels need a byte and a half. Fill writes the spare half of the second byte as
        // well, but not the padding after it.
        EXPECT_EQ(Storage(nibbles, row)[0], 0x55);
        EXPECT_EQ(Storage(nibbles, row)[1], 0x55);
        EXPECT_EQ(Storage(nibbles, row)[2], 0);
    }

    TODib mono(9, 2, 2);
    mono.SetPixel(3, 1, 1);
    // Fill has no effect at 1 bit per pixel, so the pixel set before it remains.
    mono.Fill(0);
    EXPECT_EQ(mono.GetPixel(3, 1), 1);
}

TEST(Dib, SpansLinesAndOneRowTriangles)
{
    // Both ends belong to the span and may come in either order; what lies outside the 20 columns
    // is cut off. A last below first makes the loop that builds the wanted set run zero times.
    const struct {
        int x1, x2;
        int first, last;  // last < first: nothing
    } spans[] = {{10, 2, 2, 10}, {-5, 3, 0, 3}, {-5, -1, 1, 0}, {18, 40, 18, 19}, {20, 25, 1, 0}};
    for (const auto& s : spans) {
        TODib dib(20, 3);
        dib.FillSpan(s.x1, s.x2, 1, RGB(1, 2, 3));
        Pixels want;
        for (int x = s.first; x <= s.last; ++x)
            want.insert({x, 1});
        EXPECT_EQ(Lit(dib), want) << s.x1 << ".." << s.x2;
    }

    TODib dib(10, 5);
    dib.MoveTo(3, 3);
    // A line of no length still draws its one pixel.
    dib.LineTo(3, 3, RGB(255, 255, 255));
    EXPECT_EQ(Lit(dib), (Pixels{{3, 3}}));

    TODib flat(12, 3);
    // Three corners on one row shrink to a span from the smallest x to the largest, 2 to 8.
    flat.FillTriangle(2, 1, 8, 1, 5, 1, RGB(9, 9, 9));
    Pixels row;
    for (int x = 2; x <= 8; ++x)
        row.insert({x, 1});
    EXPECT_EQ(Lit(flat), row);
}

TEST(Dib, LinesIncludeBothEndsInEveryDirection)
{
    // A line covers the same pixels from either end. Halves go to the larger coordinate: from (0,
    // 0) to (4, 2) the exact y at x = 1 is 0.5 and the pixel is in row 1. An algorithm that rounds
    // along the drawing direction would fail the reversed cases.
    const struct {
        int x0, y0, x1, y1;
        Pixels want;
    } cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 2, 4, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
        {4, 0, 0, 2, {{4, 0}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {1, 4, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {5, 1, 2, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {2, 4, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
    };
    for (const auto& c : cases) {
        TODib dib(6, 5);
        dib.MoveTo(c.x0, c.y0);
        dib.LineTo(c.x1, c.y1, RGB(200, 0, 0));
        EXPECT_EQ(Lit(dib), c.want) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        // Drawing back in black erases the line only if the way back starts at its end and covers
        // the very same pixels.
        dib.LineTo(c.x0, c.y0, 0);  // the end became the current point
        EXPECT_TRUE(Lit(dib).empty());
    }
}

TEST(Dib, LinesReachingFarOutsideDrawOnlyTheirInsidePart)
{
    TODib dib(8, 8);
    dib.MoveTo(-1000000000, 3);
    dib.LineTo(1000000000, 3, RGB(1, 1, 1));
    EXPECT_EQ(Lit(dib).size(), 8u);
    TODib steep(8, 8);
    // The y distance here is 4000000000, more than a 32-bit int holds, so the clipping has to work
    // in a wider type.
    steep.MoveTo(2, 2000000000);
    steep.LineTo(2, -2000000000, RGB(1, 1, 1));
    EXPECT_EQ(Lit(steep).size(), 8u);
    TODib corner(8, 8);
    // The largest distance two ints can have, 2^32 - 1 on both axes. The line is the exact
    // diagonal, so it must hit one pixel in each of the 8 rows.
    corner.MoveTo(INT_MIN, INT_MIN);
    corner.LineTo(INT_MAX, INT_MAX, RGB(1, 1, 1));
    EXPECT_EQ(Lit(corner).size(), 8u);
}

TEST(Dib, TriangleVertexOrderAndFlatEdges)
{
    // Edge pixels belong to the triangle on both sides: the rows run 0..6, 1..5, 2..4 and 3.
    const Pixels flatTop = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {1, 1}, {2, 1}, {3, 1},
                            {4, 1}, {5, 1}, {2, 2}, {3, 2}, {4, 2}, {3, 3}};
    const Pixels flatBottom = {{3, 0}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {0, 3},
                               {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}};
    const struct {
        int v[3][2];
        const Pixels& want;
    } shapes[] = {{{{0, 0}, {6, 0}, {3, 3}}, flatTop}, {{{3, 0}, {0, 3}, {6, 3}}, flatBottom}};
    // All six orders of three corners; the filled pixels must not depend on which corner comes
    // first.
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& s : shapes)
        for (const auto& o : orders) {
            TODib dib(8, 5);
            dib.FillTriangle(s.v[o[0]][0], s.v[o[0]][1], s.v[o[1]][0], s.v[o[1]][1], s.v[o[2]][0], s.v[o[2]][1],
                             RGB(0, 0, 77));
            EXPECT_EQ(Lit(dib), s.want) << o[0] << o[1] << o[2];
        }
}

TEST(Dib, TrianglesFarOutsideCostNothing)
{
    TODib dib(16, 16);
    // Wholly left of the image, though its rows cross it; the next one is wholly below it.
    dib.FillTriangle(-2000000000, -5, -1000000000, 2000000000, -7, 3, RGB(1, 1, 1));
    dib.FillTriangle(0, 2000000000, 5, 2000000000, 9, INT_MAX, RGB(1, 1, 1));
    EXPECT_TRUE(Lit(dib).empty());
    // Covers the whole image with a triangle two billion rows high, so rows have to be clipped
    // before they are walked.
    dib.FillTriangle(-1000000000, -1000000000, 1000000000, -1000000000, 0, 1000000000, RGB(1, 1, 1));
    EXPECT_EQ(Lit(dib).size(), 256u);
}

// Every pixel set at each depth is found where the layout table puts it;
// padding bytes are never written, neither by the pixel writes nor by Fill.
TEST(Dib, StorageLayouts)
{
    const BYTE sentinel = 0xA5;
    for (int bits : {1, 4, 8, 24, 32})
        for (int width : {1, 3, 5, 7}) {
            const int height = 2;
            TODib dib(bmp::Packed(bits, width, height, sentinel), AutoDelete);
            ASSERT_EQ(dib.Width(), width);
            // A copy of the starting bytes, padding included. Each pixel write below is repeated
            // on it by hand, so the final comparison also catches a write to a byte that should
            // have stayed as it was.
            std::vector<BYTE> want(static_cast<const BYTE*>(dib.GetBits()),
                                   static_cast<const BYTE*>(dib.GetBits()) + dib.BytesPerRow() * height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    BYTE* row = want.data() + (height - 1 - y) * dib.BytesPerRow();
                    // Gives neighbouring pixels different values within the depth's range: at 4
                    // bits, x = 3 and y = 1 give 6.
                    int v = (x + 2 * y + 1) % (bits <= 8 ? 1 << bits : 256);
                    if (bits == 1) {
                        dib.SetPixel(x, y, WORD(v));
                        // The leftmost pixel is the highest bit, so x = 1 changes 0x40. The other
                        // bits of the byte keep their value.
                        row[x / 8] = BYTE(v ? row[x / 8] | (0x80 >> (x % 8)) : row[x / 8] & ~(0x80 >> (x % 8)));
                    } else if (bits == 4) {
                        dib.SetPixel(x, y, WORD(v));
                        // Even columns take the high half of the byte and odd ones the low half;
                        // the other half must survive.
                        row[x / 2] = BYTE(x % 2 ? (row[x / 2] & 0xF0) | v : (row[x / 2] & 0x0F) | v << 4);
                    } else if (bits == 8) {
                        dib.SetPixelColor(x, y, PALETTEINDEX(WORD(v)));
                        row[x] = BYTE(v);
                    } else {
                        dib.SetPixelColor(x, y, RGB(v, v + 1, v + 2));
                        BYTE* p = row + x * bits / 8;
                        p[0] = BYTE(v + 2), p[1] = BYTE(v + 1), p[2] = BYTE(v);
                        // At 32 bits the fourth byte is written as 0, so the sentinel does not
                        // survive there.
                        if (bits == 32)
                            p[3] = 0;
                    }
                }
            const BYTE* bytes = static_cast<const BYTE*>(dib.GetBits());
            EXPECT_EQ(std::vector<BYTE>(bytes, bytes + want.size()), want) << bits << " bits, width " << width;

            dib.Fill(bits <= 8 ? 1 : RGB(7, 8, 9));
            // The bytes of a row that hold pixels, rounded up at 4 bits: five pixels use 3. The
            // spare half of the last one counts as used, since Fill may write it. The bytes at 1
            // bit are not checked here.
            int used = bits == 1 ? 0 : bits == 4 ? (width + 1) / 2 : width * bits / 8;
            for (int row = 0; row < height; ++row)
                for (int i = 0; i < dib.BytesPerRow(); ++i) {
                    BYTE b = bytes[row * dib.BytesPerRow() + i];
                    if (i >= used && bits != 1) {
                        EXPECT_EQ(b, sentinel) << bits << " bits, width " << width << ", byte " << i;
                    }
                }
            // Depth 1 is skipped because Fill leaves its pixels alone.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width && bits > 1; ++x) {
                    if (bits <= 8) {
                        EXPECT_EQ(dib.GetPixel(x, y), 1) << bits << " bits";
                    } else {
                        TColorTriple t = dib.GetPixelRGB(x, y);
                        EXPECT_EQ(RGB(t.red, t.green, t.blue), RGB(7, 8, 9)) << bits << " bits";
                    }
                }
        }
}

TEST(Dib, OutsideTheImageNothingIsReadOrWritten)
{
    for (int bits : {1, 4, 8, 24, 32}) {
        TODib dib(bmp::Packed(bits, 3, 2, 0), AutoDelete);
        // One step past each side, then the extreme ints, where an offset computed before the
        // range check would overflow.
        for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, INT_MAX}}) {
            dib.SetPixel(x, y, 1);
            dib.SetPixelColor(x, y, RGB(255, 255, 255));
            dib.FillSpan(x, x, y, RGB(255, 255, 255));
            EXPECT_EQ(dib.GetPixel(x, y), 0);
            TColorTriple t = dib.GetPixelRGB(x, y);
            EXPECT_EQ(t.red | t.green | t.blue, 0);
        }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                dib.GetPixelRGB(x, y);  // every depth, up to the last byte of the block
        const BYTE* bytes = static_cast<const BYTE*>(dib.GetBits());
        // Counts padding as well as pixels. At 24 bits, column 3 would begin at byte 9 of a
        // 12-byte row, so a stray write there would hit only the padding and no pixel read would
        // show it.
        EXPECT_EQ(std::count(bytes, bytes + 2 * dib.BytesPerRow(), 0), 2 * dib.BytesPerRow()) << bits;
    }
}

TEST(DibFaults, RowsAreCopiedOnlyWhenTheyFitTheStorageRow)
{
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    TODib nibbles(bmp::Packed(4, 8, 2, 0xEE), AutoDelete);
    // Rows are copied as bytes. Eight pixels at 4 bits take a storage row of 4 bytes, so a row of
    // 8 bytes does not fit and is refused; so are a negative count and, in the next call, 2 RGB
    // pixels of 6 bytes.
    nibbles.SetRow(0, eight, 8);
    nibbles.SetRow(1, eight, -1);
    nibbles.SetRowRGB(0, eight, 2);
    const BYTE* bytes = static_cast<const BYTE*>(nibbles.GetBits());
    EXPECT_EQ(std::count(bytes, bytes + 8, 0xEE), 8);

    TODib indexed(8, 2, 256);
    indexed.SetRow(0, eight, 8);
    // Image row 0 of 2 is the second row in memory.
    EXPECT_EQ(std::memcmp(Storage(indexed, 1), eight, 8), 0);
    indexed.SetRow(2, eight, 8);  // no such row

    const BYTE six[6] = {1, 2, 3, 4, 5, 6};
    TODib rgb(2, 2);
    rgb.SetRowRGB(1, six, 2);
    EXPECT_EQ(std::memcmp(Storage(rgb, 0), six, 6), 0);
    // Three pixels need 9 bytes, more than the 8-byte storage row and more than the source array
    // holds, so nothing may be copied.
    rgb.SetRowRGB(0, six, 3);  // wider than the image
    EXPECT_EQ(Storage(rgb, 1)[0], 0);
}

TEST(DibFaults, IndexWritesAt24BitsResolveWithoutAPalette)
{
    TODib rgb(4, 1);
    // A 24-bit image has no colour table, so the index has to be turned into a colour. Without a
    // palette, 9 gives the colour Windows keeps at that place in its default palette.
    rgb.SetPixel(0, 0, 9);
    TColorTriple t = rgb.GetPixelRGB(0, 0);
    EXPECT_EQ(RGB(t.red, t.green, t.blue), RGB(166, 202, 240));
    TOPalette palette;
    // An index too large for a byte still gives a colour, white, and does not fail.
    rgb.SetPixel(1, 0, 300, &palette);
    t = rgb.GetPixelRGB(1, 0);
    EXPECT_EQ(RGB(t.red, t.green, t.blue), RGB(255, 255, 255));
    rgb.SetPixel(2, 0, 100, &palette);
    t = rgb.GetPixelRGB(2, 0);
    EXPECT_EQ(RGB(t.red, t.green, t.blue), RGB(255, 255, 0));
}

// Hand-made files at each depth read to their pixels; indexed pixels give
// their table colours as stored in a 24-bit image.
TEST(DibFiles, HandMadeFilesReadToTheirPixels)
{
    const std::vector<std::uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFEDCBA,
                                              0x808080, 0xFFFFFF, 0x010203, 0x0A0B0C, 0x111111, 0x222222,
                                              0x333333, 0x444444, 0x555555, 0x666666};
    // Numbers the files, so each combination is saved under its own name.
    int n = 0;
    for (int bits : {1, 4, 8, 24})
        for (int width : {1, 3, 5, 7})
            for (int height : {1, 2}) {
                // At 8 bits and width 5 the table has just 7 entries. A reader that assumes a full
                // table of 256 would look for the pixels in the wrong place.
                int colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? (width == 5 ? 7 : 16) : 0;
                std::vector<std::uint32_t> pixels;
                for (int i = 0; i < width * height; ++i)
                    pixels.push_back(bits == 24 ? 0x10203 * std::uint32_t(i + 1) : std::uint32_t(i * 3 % colours));
                std::vector<std::uint32_t> used(table.begin(), table.begin() + colours);
                std::string path = bmp::Save("hand" + std::to_string(n++) + ".bmp", bmp::File(bits, width, height, used, pixels));
                TODib dib(path.c_str());
                ASSERT_EQ(dib.Width(), width);
                ASSERT_EQ(dib.Height(), height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        std::uint32_t p = pixels[std::size_t(y * width + x)];
                        std::uint32_t rgb = bits == 24 ? p : table[p];
                        TColorTriple t = dib.GetPixelRGB(x, y);
                        EXPECT_EQ((std::uint32_t(t.red) << 16) | (t.green << 8) | t.blue, rgb)
                            << bits << " bits " << width << "x" << height << " at " << x << "," << y;
                        // Only indexed images have a stored index to compare; at 24 bits the
                        // colour is all there is.
                        if (bits < 24) {
                            EXPECT_EQ(dib.GetPixel(x, y), p);
                        }
                    }
            }
    std::vector<unsigned char> broken = bmp::File(8, 3, 2, table, std::vector<std::uint32_t>(6, 1));
    // Two rows of 3 pixels are padded to 8 bytes. Cutting 5 leaves the headers and table whole but
    // the pixels short, and loading must throw.
    broken.resize(broken.size() - 5);
    std::string path = bmp::Save("broken.bmp", broken);
    EXPECT_THROW(TODib dib(path.c_str()), TXGdi);
}

TEST(Dib, AllocationFailureLeavesNoImage)
{
    // With 0 the very next allocation fails.
    plat::FailAllocationsAfterForTests(0);
    EXPECT_THROW(TODib(10, 10), TXOutOfMemory);
    // Switches the forced failure off again. Without it the allocations below, and those of later
    // tests, would fail too.
    plat::FailAllocationsAfterForTests(-1);
    // A width of zero is reported with the same exception as a lack of memory.
    EXPECT_THROW(TODib(0, 10), TXOutOfMemory);
    TODib fine(10, 10);
    // A 40-byte header and 10 rows of 32 bytes, 30 of them pixels; a 24-bit image has no table in
    // its block.
    EXPECT_EQ(GlobalSize(fine), 40u + 32u * 10u);
}

// Image row y coloured (y, 255 - y, 7): the rows that arrive tell which
// source rows were copied.
TODib Striped(int w, int h)
{
    TODib dib(w, h);
    for (int y = 0; y < h; ++y)
        dib.FillSpan(0, w - 1, y, RGB(y, 255 - y, 7));
    return dib;
}

TEST(DibTransfers, PartialSourcesShowTheirTopRows)
{
    TODib dib = Striped(20, 100);
    Surface s(40, 40);
    TDC dc(s.dc);
    TRect top(0, 0, 10, 10);
    // The rectangle counts rows from the top, while storage starts at the bottom: the top 10 of
    // 100 rows are the last 10 in memory. A source origin passed on unconverted would copy the
    // wrong stripes.
    dib.DrawTo(dc, 3, 4, &top);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(GetPixel(s.dc, 5, 4 + y), RGB(y, 255 - y, 7)) << y;
    // The first row below the drawn part, 4 + 10, must be untouched.
    EXPECT_EQ(GetPixel(s.dc, 5, 14), RGB(0, 0, 0));

    TRect middle(2, 30, 6, 34);
    dib.DrawTo(dc, 20, 0, &middle);
    EXPECT_EQ(GetPixel(s.dc, 20, 0), RGB(30, 225, 7));
    // The far corner of the 4 x 4 part: row 30 + 3 gives red 33 and green 222.
    EXPECT_EQ(GetPixel(s.dc, 23, 3), RGB(33, 222, 7));
}

TEST(DibFaults, StretchedPartialSourcesTakeTheirTopRows)
{
    TODib dib = Striped(10, 100);
    Surface s(40, 40);
    TDC dc(s.dc);
    TRect top(0, 0, 10, 10);
    // Ten rows stretched to twenty, so each source row appears twice: target rows 6 and 7 both
    // show row 3.
    dib.StretchTo(dc, TRect(0, 0, 20, 20), &top);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(GetPixel(s.dc, 7, y), RGB(y / 2, 255 - y / 2, 7)) << y;

    // The whole image, as the layer stretches it.
    Surface ours(30, 50), layer(30, 50);
    TDC oursDc(ours.dc);
    dib.StretchTo(oursDc, TRect(0, 0, 30, 50));
    // Shrinking 100 rows to 50 has to drop or merge some, and which ones is the layer's choice.
    // The test therefore compares with a direct call and states no colours of its own.
    StretchDIBits(layer.dc, 0, 0, 30, 50, 0, 0, 10, 100, dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(golden::FromDC(ours.dc).pixels, golden::FromDC(layer.dc).pixels);
}

TEST(Dib, FromBitmapsWithAPalette)
{
    TOPalette palette;
    for (int depth : {8, 32}) {
        TBitmap bitmap(6, 4, 1, BYTE(depth));
        {
            // The DC ends with this scope, so the bitmap is no longer selected when the DIB is
            // made from it.
            TMemoryDC dc(bitmap);
            palette.RealizeInDC(dc);
            dc.SetPixel(2, 1, PALETTEINDEX(212));
            dc.SetPixel(3, 1, PALETTEINDEX(50));
        }
        TODib dib(bitmap, &palette);
        EXPECT_EQ(dib.Width(), 6);
        // The DIB follows the bitmap's depth: 8 bits keep palette indices, 32 bits become colours.
        EXPECT_EQ(dib.IsTrueColor(), depth == 32) << depth;
        if (depth == 8) {
            EXPECT_EQ(dib.GetPixel(2, 1), 212);
            EXPECT_EQ(dib.GetPixel(3, 1), 50);
        }
        TColorTriple t = dib.GetPixelRGB(2, 1);
        // Entry 212 must come out as pure red at both depths, through the table at 8 bits and
        // directly at 32.
        EXPECT_EQ(RGB(t.red, t.green, t.blue), RGB(255, 0, 0)) << depth;
        t = dib.GetPixelRGB(3, 1);
        EXPECT_EQ(RGB(t.red, t.green, t.blue), palette.OffsetToColor(50)) << depth;
    }
}

// A star of spokes, a fan of triangles (degenerate ones included) and spans
// at the edges.
void DrawPrimitives(TODib& dib, COLORREF (*colour)(int))
{
    // The spokes run from the centre to points on all four edges of the 96 x 96 image, covering
    // flat, steep and diagonal lines in every direction.
    const int cx = 48, cy = 48;
    const int ends[16][2] = {{95, 48}, {95, 70}, {95, 95}, {70, 95}, {48, 95}, {26, 95}, {0, 95}, {0, 70},
                             {0, 48}, {0, 26}, {0, 0},   {26, 0},  {48, 0},  {70, 0},  {95, 0}, {95, 26}};
    for (int k = 0; k < 16; ++k) {
        dib.MoveTo(cx, cy);
        dib.LineTo(ends[k][0], ends[k][1], colour(k));
    }
    // The first three have area. Then come a single point, a flat row and an upright column, and
    // the last one reaches past the left edge.
    const int fan[][6] = {{10, 10, 40, 20, 20, 40}, {60, 12, 85, 12, 70, 35}, {60, 60, 90, 90, 60, 90},
                          {20, 60, 20, 60, 20, 60}, {12, 70, 40, 70, 25, 70}, {30, 80, 30, 92, 30, 86},
                          {-20, 50, 8, 55, -5, 70}};
    for (int k = 0; k < int(std::size(fan)); ++k)
        dib.FillTriangle(fan[k][0], fan[k][1], fan[k][2], fan[k][3], fan[k][4], fan[k][5], colour(16 + k));
    // Clipped on the left to 0..30; the next span is clipped on the right to 90..95, and the last
    // has its ends reversed.
    dib.FillSpan(-10, 30, 0, colour(30));
    dib.FillSpan(90, 200, 95, colour(31));
    dib.FillSpan(50, 40, 95, colour(32));
}

TEST(DibGoldens, PrimitivesAt24Bits)
{
    TODib dib(96, 96);
    // The largest k is 32, giving red 63 and green 252, so no channel leaves the range of a byte.
    DrawPrimitives(dib, [](int k) { return COLORREF(RGB(255 - 6 * k, 60 + 6 * k, (k * 37) % 256)); });
    EXPECT_GOLDEN(golden::FromDib(dib), "dib_primitives_24");
}

TEST(DibGoldens, PrimitivesAt8BitsThroughAGreyRamp)
{
    TODib dib(96, 96, 256);
    // Entry i is the grey of level i, so the picture shows the stored index itself as brightness.
    for (int i = 0; i < 256; ++i)
        dib.SetColor(i, TColor(i, i, i));
    // The indices run from 60 to 60 + 6 * 32 = 252, within the 256 entries.
    DrawPrimitives(dib, [](int k) { return PALETTEINDEX(WORD(60 + 6 * k)); });
    EXPECT_GOLDEN(golden::FromDib(dib), "dib_primitives_8");
}

}  // namespace
