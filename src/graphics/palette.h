#pragma once
// Logical palettes built from colour bands: runs of entries blending from one
// colour toward another, optionally followed by the 16 standard colours.
// TOPalette maps values in [0, 1] to the entries of a selected run of bands,
// as palette indices (palette screens, 8-bit images) or as their colours.

#include <utility>
#include <vector>

#include "platform/gdi/gdiclasses.h"

// One band as the caller describes it.
struct TColorBand {
    int count = 0;                      // entries of the band
    COLORREF from = 0;                  // colour of the first entry
    COLORREF to = 0;                    // colour the band blends toward
    const double* positions = nullptr;  // null, or count blend parameters in [0, 1]
};

// A colour as three bytes in DIB storage order.
struct TColorTriple {
    BYTE blue = 0;
    BYTE green = 0;
    BYTE red = 0;
};

// A new palette of the bands' entries (plus the standard colours), each with
// the entry flags; null when there are no entries or more than a palette holds.
HPALETTE CreateBandPalette(const TColorBand* bands, int bandCount, bool withStandard, BYTE flags);
// Rewrites the palette's entries from entry 0 with the bands' entries.
void SetBandPaletteEntries(HPALETTE palette, const TColorBand* bands, int bandCount, BYTE flags);
// Standard colour index (0..15); below 0 black, above 15 white.
void StandardColorRGB(int index, BYTE& red, BYTE& green, BYTE& blue);
// PALETTEINDEX(index) when asIndex, else the standard colour.
COLORREF StandardColor(int index, bool asIndex);
// Whether the screen is a palette device.
bool IsPaletteDevice();

class TOPalette : public TPalette {
public:
    TOPalette(const TColorBand* bands, int bandCount, bool withStandard = false, BYTE flags = 0);
    // empty false: the default palette; true: no palette at all.
    explicit TOPalette(bool empty = false, BYTE flags = 0);
    // The layer's palette forms, each one band over all its entries.
    TOPalette(HPALETTE handle, TAutoDelete autoDelete);
    explicit TOPalette(const LOGPALETTE* log);
    TOPalette(const PALETTEENTRY* entries, int count);

    // Green to yellow to red in 100 + 100 entries, then the standard colours.
    static HPALETTE CreateDefaultPalette(BYTE flags);

    void Realize(HDC dc);
    void RealizeInDC(TDC& dc);

    // Selects bands first..last (last -1: first alone), clamped to the bands.
    void SetRange(int firstBand, int lastBand);
    void SelectAll() { SetRange(0, bandCount_ - 1); }
    int GetBandCount() const { return bandCount_; }
    int GetEntryCount() const { return entryCount_; }

    // The entry at an offset into the selection, clamped to it.
    COLORREF OffsetToPaletteIndex(int offset) const;
    COLORREF OffsetToColor(int offset) const;
    TColorTriple OffsetToTriple(int offset) const;
    // The entry of a value in [0, 1] (clamped) over the selection.
    COLORREF GetPaletteIndex(double value) const;
    COLORREF GetColor(double value) const;
    TColorTriple GetTriple(double value) const;
    // Standard colour n of a palette built with the standard colours.
    COLORREF ToPaletteIndex(unsigned n) const;
    // Standard colour n from the table, whatever the palette holds.
    COLORREF GetRampColor(int n) const;
    TColorTriple GetRampTriple(int n) const;

    // Realises the palette into dc, selects the bands and draws each of
    // their entries as a 5 x 30 swatch, 100 to a row (lastBand -1: to the
    // palette's last band).
    void DrawSwatches(TDC& dc, int firstBand, int lastBand = -1);

private:
    void InitBands(const TColorBand* bands, int bandCount);
    void InitSingleBand();
    // The palette entry of an unclamped entry number, or -1 without entries.
    int EntryAt(long long entry) const;
    COLORREF ColorOf(int entry) const;

    int paletteSize_ = 0;
    int bandCount_ = 0;
    std::vector<std::pair<int, int>> bandTable_;  // {first entry, entry count}
    int firstBand_ = 0;
    int lastBand_ = 0;
    int firstEntry_ = 0;
    int lastEntry_ = -1;
    int entryCount_ = 0;
};
