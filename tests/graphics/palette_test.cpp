// Band palettes: entries of the bands, selections of bands, value and offset
// mapping, standard colours, swatches.
#include "graphics/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/golden.h"

namespace {

// Reads the entry back from the palette object itself, so the tests compare what was stored there
// and not what the mapping methods say. The entry starts zeroed, so a read that delivers nothing
// yields black.
COLORREF EntryColour(const TPalette& p, int i)
{
    PALETTEENTRY e{};
    p.GetPaletteEntries(WORD(i), 1, &e);
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// The 3D viewer's element palette: 14 bands of 217 entries in all.
std::vector<TColorBand> ElementBands()
{
    std::vector<TColorBand> bands;
    // Seven bands of 15 and seven of 16 make 105 + 112 = 217 entries. The colours differ from band
    // to band, so neighbouring bands can be told apart.
    for (int i = 0; i < 14; ++i)
        bands.push_back(TColorBand{i < 7 ? 15 : 16, RGB(10 * i, 0, 0), RGB(255, 10 * i, 0), nullptr});
    return bands;
}

TEST(BandPalette, EntriesBlendWithoutReachingTheToColour)
{
    // The blend divides by the entry count, not by the count less one: entry 50 has red 255 * 50 /
    // 100 = 127.5, cut to 127, and entry 99 has 252, so 255 is not reached.
    TColorBand band{100, RGB(0, 255, 0), RGB(255, 255, 0), nullptr};
    TOPalette p(&band, 1);
    ASSERT_EQ(p.GetNumEntries(), 100);
    EXPECT_EQ(EntryColour(p, 0), RGB(0, 255, 0));
    EXPECT_EQ(EntryColour(p, 50), RGB(127, 255, 0));
    EXPECT_EQ(EntryColour(p, 99), RGB(252, 255, 0));
}

TEST(BandPalette, PositionsPlaceTheEntriesAndStayInsideAByte)
{
    // Each position is the share of the way from the first colour to the second. At 2.0 red would
    // be 100 + 2 * 100 = 300 and blue 0; at -1.0 red is 0 and blue would be 300.
    const double at[4] = {0.0, 1.0, 2.0, -1.0};
    TColorBand band{4, RGB(100, 0, 200), RGB(200, 0, 100), at};
    TOPalette p(&band, 1);
    EXPECT_EQ(EntryColour(p, 0), RGB(100, 0, 200));
    EXPECT_EQ(EntryColour(p, 1), RGB(200, 0, 100));
    EXPECT_EQ(EntryColour(p, 2), RGB(255, 0, 0));    // beyond the band: clamped, not wrapped
    EXPECT_EQ(EntryColour(p, 3), RGB(0, 0, 255));
}

TEST(BandPalette, TheElementPaletteEndsWithTheStandardColours)
{
    std::vector<TColorBand> bands = ElementBands();
    TOPalette p(bands.data(), int(bands.size()), true);
    // The 16 standard colours follow the 217 band entries, so standard colour 15 is entry 217 + 15
    // = 232, the last one.
    ASSERT_EQ(p.GetNumEntries(), 233);
    EXPECT_EQ(p.ToPaletteIndex(15), PALETTEINDEX(232));
    EXPECT_EQ(EntryColour(p, 232), RGB(255, 255, 255));
    EXPECT_EQ(EntryColour(p, 217 + 8), RGB(127, 127, 127));
    EXPECT_EQ(p.ToPaletteIndex(99), PALETTEINDEX(232));  // never past the end
    EXPECT_EQ(p.GetRampColor(12), RGB(255, 0, 0));
    TColorTriple t = p.GetRampTriple(9);
    EXPECT_EQ(t.blue, 255);
    EXPECT_EQ(t.red, 0);
}

TEST(BandPalette, RangesSelectRunsOfBands)
{
    // The uneven counts give each band a start that can be recognised: band 2 starts at 70, band 3
    // at 75, band 4 at 95, band 5 at 105 and band 13 at 161, with 168 entries in all.
    const int counts[] = {40, 30, 5, 20, 10, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    std::vector<TColorBand> bands;
    for (int c : counts)
        bands.push_back(TColorBand{c, 0, RGB(255, 255, 255), nullptr});
    TOPalette p(bands.data(), 14);
    EXPECT_EQ(p.GetBandCount(), 14);

    // Bands 3 and 4 together hold 20 + 10 entries, 75 to 104. Offsets count from 75 and stop at
    // 104.
    p.SetRange(3, 4);
    EXPECT_EQ(p.GetEntryCount(), 30);
    EXPECT_EQ(p.OffsetToPaletteIndex(0), PALETTEINDEX(75));
    EXPECT_EQ(p.OffsetToPaletteIndex(1000), PALETTEINDEX(104));
    // Values from 0 to 1 spread over the count less one: 0.5 * 29 = 14.5, cut to 14, gives 75 + 14
    // = 89. Values outside are clamped, and NaN falls to the first entry.
    EXPECT_EQ(p.GetPaletteIndex(0.5), PALETTEINDEX(89));
    EXPECT_EQ(p.GetPaletteIndex(-3), PALETTEINDEX(75));
    EXPECT_EQ(p.GetPaletteIndex(7), PALETTEINDEX(104));
    EXPECT_EQ(p.GetPaletteIndex(std::nan("")), PALETTEINDEX(75));

    // A last band before the first selects the first band alone, as in {2, -1} and {5, 1}. Band
    // numbers outside 0 to 13 are clamped, so {99, 99} is band 13 and {0, 99} is everything.
    const struct {
        int first, last, firstEntry, count;
    } cases[] = {{2, -1, 70, 5}, {5, 1, 105, 7}, {99, 99, 161, 7}, {-4, 0, 0, 40}, {0, 99, 0, 168}};
    for (const auto& c : cases) {
        p.SetRange(c.first, c.last);
        EXPECT_EQ(p.OffsetToPaletteIndex(0), PALETTEINDEX(WORD(c.firstEntry))) << c.first << ", " << c.last;
        EXPECT_EQ(p.GetEntryCount(), c.count) << c.first << ", " << c.last;
    }
}

TEST(BandPalette, ColoursTriplesAndOffsetsNameTheSameEntry)
{
    TOPalette p;
    p.SetRange(1, 1);
    for (double v : {0.0, 0.25, 0.5, 0.99, 1.0}) {
        COLORREF c = p.GetColor(v);
        TColorTriple t = p.GetTriple(v);
        // PALETTEINDEX keeps a flag in its high byte and the index in the low word. The mask
        // strips the flag, and 100 is the first entry of the selected second band.
        int offset = int(p.GetPaletteIndex(v) & 0xFFFF) - 100;
        EXPECT_EQ(c, EntryColour(p, 100 + offset)) << v;
        EXPECT_EQ(c, p.OffsetToColor(offset)) << v;
        EXPECT_EQ(RGB(t.red, t.green, t.blue), c) << v;
        TColorTriple o = p.OffsetToTriple(offset);
        EXPECT_EQ(RGB(o.red, o.green, o.blue), c) << v;
    }
}

TEST(BandPalette, RewrittenEntriesAreSeenAtOnce)
{
    TOPalette p;
    // This first read matters: colours remembered from it would make the read after the rewrite
    // return green.
    EXPECT_EQ(p.GetColor(0), RGB(0, 255, 0));
    TColorBand blue{10, RGB(0, 0, 255), RGB(0, 0, 255), nullptr};
    SetBandPaletteEntries(p, &blue, 1, 0);
    EXPECT_EQ(p.GetColor(0), RGB(0, 0, 255));
    // Only entries 0 to 9 were rewritten. Entry 10 keeps its blend, 255 * 10 / 100 = 25.5, cut to
    // 25.
    EXPECT_EQ(EntryColour(p, 10), RGB(25, 255, 0));  // the rest stays
}

TEST(BandPalette, TheDefaultPaletteHasTwoBandsAndTheStandardColours)
{
    TOPalette p;
    // Two bands of 100 entries plus 16 standard colours. With no range set the selection covers
    // both bands but not the standard colours, hence 200 below.
    ASSERT_EQ(p.GetNumEntries(), 216);
    EXPECT_EQ(p.GetBandCount(), 2);
    EXPECT_EQ(p.GetEntryCount(), 200);
    p.SetRange(1, 1);
    EXPECT_EQ(p.OffsetToPaletteIndex(0), PALETTEINDEX(100));
    EXPECT_EQ(p.GetEntryCount(), 100);
    EXPECT_EQ(EntryColour(p, 100), RGB(255, 255, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(EntryColour(p, 200 + i), StandardColor(i, false)) << i;
}

TEST(BandPalette, FailedAndEmptyPalettesMapToIndexZeroAndBlack)
{
    // Four ways to end without a palette: a negative entry count, a negative band count, no bands
    // at all, and 70000 entries, more than the 16-bit count of a logical palette can hold.
    TColorBand none{-5, RGB(255, 0, 0), RGB(255, 0, 0), nullptr};
    TOPalette noEntries(&none, 1);
    TOPalette negativeBands(&none, -3, false);
    TOPalette empty(true);
    TColorBand huge{70000, 0, 0, nullptr};
    TOPalette tooLarge(&huge, 1);
    // Every mapping must still answer on such an object, so callers can draw without asking
    // IsValid first.
    for (TOPalette* p : {&noEntries, &negativeBands, &empty, &tooLarge}) {
        EXPECT_FALSE(p->IsValid());
        EXPECT_EQ(p->GetPaletteIndex(0.5), PALETTEINDEX(0));
        EXPECT_EQ(p->OffsetToPaletteIndex(3), PALETTEINDEX(0));
        EXPECT_EQ(p->ToPaletteIndex(15), PALETTEINDEX(0));
        EXPECT_EQ(p->GetColor(1), RGB(0, 0, 0));
    }
    EXPECT_EQ(negativeBands.GetBandCount(), 0);
}

TEST(BandPalette, LayerPalettesAreOneBand)
{
    PALETTEENTRY e[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    TOPalette p(e, 3);
    EXPECT_EQ(p.GetBandCount(), 1);
    EXPECT_EQ(p.GetEntryCount(), 3);
    EXPECT_EQ(p.GetColor(1), RGB(7, 8, 9));
    // NoAutoDelete leaves the handle with p, which deletes it. The borrowing object is declared
    // later and so goes first. With three entries, 0.5 * 2 picks the middle one.
    TOPalette borrowed(HPALETTE(p), NoAutoDelete);
    EXPECT_EQ(borrowed.GetColor(0.5), RGB(4, 5, 6));
}

TEST(StandardColours, OutsideTheTableBlackAndWhite)
{
    const struct {
        int index;
        COLORREF colour;
    } cases[] = {{-1, RGB(0, 0, 0)}, {0, RGB(0, 0, 0)}, {4, RGB(127, 0, 0)}, {7, RGB(192, 192, 192)},
                 {15, RGB(255, 255, 255)}, {16, RGB(255, 255, 255)}};
    for (const auto& c : cases) {
        // Left unset on purpose of the check below: all three must be written even for an index
        // outside the table.
        BYTE r, g, b;
        StandardColorRGB(c.index, r, g, b);
        EXPECT_EQ(RGB(r, g, b), c.colour) << c.index;
        EXPECT_EQ(StandardColor(c.index, false), c.colour) << c.index;
    }
    EXPECT_EQ(StandardColor(5, true), PALETTEINDEX(5));
}

TEST(PaletteDevice, FollowsTheScreenDepth)
{
    plat::SetScreenDepthForTests(8);
    EXPECT_TRUE(IsPaletteDevice());
    plat::SetScreenDepthForTests(32);
    EXPECT_FALSE(IsPaletteDevice());
}

TEST(Swatches, OneFiveByThirtyRectanglePerEntryAHundredToARow)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A row takes 10 + 100 * 5 = 510 pixels and the second row ends at y = 129, so both fit.
    HBITMAP bitmap = CreateBitmap(520, 200, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    {
        // The inner block ends the canvas and the palette before the device context under them is
        // deleted.
        TDC canvas(dc);
        TOPalette p;
        p.DrawSwatches(canvas, 0);
        EXPECT_EQ(p.GetEntryCount(), 200);  // the bands up to the last
        EXPECT_EQ(GetPixel(dc, 12, 60), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(dc, 12, 110), RGB(255, 255, 0));
        // Both ends of the two rows and some entries between. For k = 199 the swatch starts at x =
        // 10 + 5 * 99 = 505, y = 100.
        for (int k : {0, 1, 57, 99, 100, 199}) {
            int x = 10 + 5 * (k % 100), y = 50 + 50 * (k / 100);
            COLORREF want = p.OffsetToColor(k);
            EXPECT_EQ(GetPixel(dc, x, y), want) << k;
            // The opposite corner, still inside the 5 x 30 rectangle; one row further down the
            // colour must have ended.
            EXPECT_EQ(GetPixel(dc, x + 4, y + 29), want) << k;
            EXPECT_NE(GetPixel(dc, x + 2, y + 30), want) << k;
        }
        EXPECT_GOLDEN(golden::FromDC(dc), "palette_swatches");
    }
    // The context goes first, because a bitmap still selected into one cannot be deleted.
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
