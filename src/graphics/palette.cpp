/*
 * Builds palettes from colour bands and turns offsets or fractions into their entries.
 * CreateBandPalette lays the blended bands out in order, with 16 standard colours optionally
 * behind them, and TOPalette records where each band starts. SetRange then selects a run of bands,
 * and the lookups by offset or fraction go through EntryAt, which holds them inside that run and
 * inside the palette.
 */
#include "graphics/palette.h"

#include <algorithm>
#include <climits>

#include "graphics/trunc.h"

namespace {

// (red, green, blue) of the standard colours; half intensity is 127.
const BYTE kStandard[16][3] = {
    {0, 0, 0},       {0, 0, 127},   {0, 127, 0},   {0, 127, 127},
    {127, 0, 0},     {127, 0, 127}, {127, 127, 0}, {192, 192, 192},
    {127, 127, 127}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

constexpr long long kMaxEntries = 65535;  // a palette's entry count is 16 bits

int CountOf(const TColorBand& band) { return std::max(band.count, 0); }

int BandCountOf(const TColorBand* bands, int bandCount) { return bands ? std::max(bandCount, 0) : 0; }

// Summed in 64 bits, so that several large counts cannot overflow before the limit is checked.
long long TotalEntries(const TColorBand* bands, int bandCount)
{
    long long n = 0;
    for (int b = 0; b < BandCountOf(bands, bandCount); ++b)
        n += CountOf(bands[b]);
    return n;
}

// One channel of a band entry; parameters outside [0, 1] stay within a byte.
BYTE Blend(BYTE from, BYTE to, double t)
{
    return BYTE(std::clamp(TruncToInt(from + (double(to) - from) * t), 0, 255));
}

PALETTEENTRY BandEntry(const TColorBand& band, int j, BYTE flags)
{
    // Without positions, t runs from 0 to just under 1: entry 50 of 100 has 0.5 and the last one
    // 0.99. The end colour is thus not reached; in the default bands the second band starts with
    // it.
    double t = band.positions ? band.positions[j] : double(j) / band.count;
    return PALETTEENTRY{Blend(GetRValue(band.from), GetRValue(band.to), t),
                        Blend(GetGValue(band.from), GetGValue(band.to), t),
                        Blend(GetBValue(band.from), GetBValue(band.to), t), flags};
}

// The bands' entries in order, at most limit of them.
std::vector<PALETTEENTRY> BandEntries(const TColorBand* bands, int bandCount, BYTE flags,
                                      long long limit)
{
    std::vector<PALETTEENTRY> entries;
    entries.reserve(std::size_t(std::min(TotalEntries(bands, bandCount), limit)));
    for (int b = 0; b < BandCountOf(bands, bandCount); ++b)
        for (int j = 0; j < CountOf(bands[b]) && (long long)entries.size() < limit; ++j)
            entries.push_back(BandEntry(bands[b], j, flags));
    return entries;
}

int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

TColorTriple TripleOf(COLORREF c) { return TColorTriple{GetBValue(c), GetGValue(c), GetRValue(c)}; }

const TColorBand kDefaultBands[2] = {{100, RGB(0, 255, 0), RGB(255, 255, 0), nullptr},
                                     {100, RGB(255, 255, 0), RGB(255, 0, 0), nullptr}};

}  // namespace

HPALETTE CreateBandPalette(const TColorBand* bands, int bandCount, bool withStandard, BYTE flags)
{
    long long n = TotalEntries(bands, bandCount) + (withStandard ? 16 : 0);
    // An empty palette or one beyond 16 bits yields null. Past this test there is at least one
    // entry, which the block size below relies on.
    if (n == 0 || n > kMaxEntries)
        return nullptr;
    std::vector<PALETTEENTRY> entries = BandEntries(bands, bandCount, flags, n);
    if (withStandard)
        for (const BYTE* c : kStandard)
            entries.push_back(PALETTEENTRY{c[0], c[1], c[2], flags});
    // LOGPALETTE already contains one entry, hence the minus 1.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (entries.size() - 1));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = WORD(entries.size());
    std::copy(entries.begin(), entries.end(), log->palPalEntry);
    return CreatePalette(log);
}

void SetBandPaletteEntries(HPALETTE palette, const TColorBand* bands, int bandCount, BYTE flags)
{
    // Asked for zero entries without a buffer, GetPaletteEntries returns the palette's size.
    UINT size = GetPaletteEntries(palette, 0, 0, nullptr);
    // Band entries beyond the palette's size are dropped. Entries behind the bands, such as the
    // standard colours, stay as they are.
    std::vector<PALETTEENTRY> entries = BandEntries(bands, bandCount, flags, size);
    if (!entries.empty())
        SetPaletteEntries(palette, 0, UINT(entries.size()), entries.data());
}

void StandardColorRGB(int index, BYTE& red, BYTE& green, BYTE& blue)
{
    const BYTE* c = kStandard[std::clamp(index, 0, 15)];
    red = c[0], green = c[1], blue = c[2];
}

COLORREF StandardColor(int index, bool asIndex)
{
    // Here index is a position in the palette and is not limited to the 16 standard colours.
    if (asIndex)
        return PALETTEINDEX(WORD(index));
    BYTE r, g, b;
    StandardColorRGB(index, r, g, b);
    return RGB(r, g, b);
}

bool IsPaletteDevice() { return (GetDeviceCaps(plat::ScreenDC(), RASTERCAPS) & RC_PALETTE) != 0; }

// ---------------------------------------------------------------- TOPalette

TOPalette::TOPalette(const TColorBand* bands, int bandCount, bool withStandard, BYTE flags)
    : TPalette(CreateBandPalette(bands, bandCount, withStandard, flags), AutoDelete)
{
    InitBands(bands, bandCount);
}

TOPalette::TOPalette(bool empty, BYTE flags)
    : TPalette(empty ? nullptr : CreateDefaultPalette(flags), AutoDelete)
{
    if (!empty)
        InitBands(kDefaultBands, 2);
}

TOPalette::TOPalette(HPALETTE handle, TAutoDelete autoDelete) : TPalette(handle, autoDelete)
{
    InitSingleBand();
}

TOPalette::TOPalette(const LOGPALETTE* log) : TPalette(log) { InitSingleBand(); }

TOPalette::TOPalette(const PALETTEENTRY* entries, int count) : TPalette(entries, count)
{
    InitSingleBand();
}

HPALETTE TOPalette::CreateDefaultPalette(BYTE flags) { return CreateBandPalette(kDefaultBands, 2, true, flags); }

// Notes the first entry and count of each band: (0, 100) and (100, 100) for the default bands. The
// 16 standard colours behind them count in paletteSize_ but belong to no band.
void TOPalette::InitBands(const TColorBand* bands, int bandCount)
{
    paletteSize_ = GetNumEntries();
    bandCount_ = BandCountOf(bands, bandCount);
    bandTable_.clear();
    long long first = 0;
    for (int b = 0; b < bandCount_; ++b) {
        bandTable_.emplace_back(ClampToInt(first), CountOf(bands[b]));
        first += CountOf(bands[b]);
    }
    SelectAll();
}

void TOPalette::InitSingleBand()
{
    paletteSize_ = GetNumEntries();
    bandCount_ = 1;
    // With no bands known, the whole palette counts as one.
    bandTable_.assign(1, {0, paletteSize_});
    SelectAll();
}

void TOPalette::Realize(HDC dc)
{
    SelectPalette(dc, *this, FALSE);
    RealizePalette(dc);
}

void TOPalette::RealizeInDC(TDC& dc)
{
    dc.SelectObject(*this);
    dc.RealizePalette();
}

// Selects the bands that later lookups use, limiting both ends to existing bands. With the default
// bands, SetRange(1, 1) gives first entry 100, count 100 and last entry 199.
void TOPalette::SetRange(int firstBand, int lastBand)
{
    if (lastBand == -1)
        lastBand = firstBand;
    firstBand_ = std::clamp(firstBand, 0, std::max(bandCount_ - 1, 0));
    // A last band before the first one selects the first alone.
    lastBand_ = std::max(std::min(lastBand, bandCount_ - 1), firstBand_);
    // Without bands there is no table entry to read, so the range is set to an empty one.
    if (bandCount_ == 0) {
        firstEntry_ = 0, entryCount_ = 0, lastEntry_ = -1;
        return;
    }
    long long count = 0;
    for (int b = firstBand_; b <= lastBand_; ++b)
        count += bandTable_[std::size_t(b)].second;
    firstEntry_ = bandTable_[std::size_t(firstBand_)].first;
    entryCount_ = ClampToInt(count);
    lastEntry_ = ClampToInt(firstEntry_ + count - 1);
}

// Returns -1 for an empty palette; callers turn that into index 0 or black.
int TOPalette::EntryAt(long long entry) const
{
    if (paletteSize_ <= 0)
        return -1;
    // An empty range has its last entry before its first, which std::clamp does not allow; this
    // order of min and max then yields the first entry.
    entry = std::max<long long>(std::min<long long>(entry, lastEntry_), firstEntry_);
    // The bands may describe more entries than the palette holds, so its real size limits the
    // result too.
    return int(std::clamp<long long>(entry, 0, paletteSize_ - 1));
}

COLORREF TOPalette::ColorOf(int entry) const
{
    PALETTEENTRY e{0, 0, 0, 0};
    if (entry >= 0)
        GetPaletteEntries(WORD(entry), 1, &e);
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

COLORREF TOPalette::OffsetToPaletteIndex(int offset) const
{
    // The sum is made in 64 bits, so a large offset is limited by EntryAt instead of overflowing.
    return PALETTEINDEX(WORD(std::max(EntryAt((long long)firstEntry_ + offset), 0)));
}

COLORREF TOPalette::OffsetToColor(int offset) const { return ColorOf(EntryAt((long long)firstEntry_ + offset)); }

TColorTriple TOPalette::OffsetToTriple(int offset) const { return TripleOf(OffsetToColor(offset)); }

COLORREF TOPalette::GetPaletteIndex(double value) const
{
    // The factor is the count less one, so that 1 meets the last entry: 0 + 199 * 1 = 199 with
    // both default bands selected.
    return PALETTEINDEX(WORD(std::max(EntryAt(TruncToInt(firstEntry_ + (entryCount_ - 1.0) * value)), 0)));
}

COLORREF TOPalette::GetColor(double value) const
{
    return ColorOf(EntryAt(TruncToInt(firstEntry_ + (entryCount_ - 1.0) * value)));
}

TColorTriple TOPalette::GetTriple(double value) const { return TripleOf(GetColor(value)); }

COLORREF TOPalette::ToPaletteIndex(unsigned n) const
{
    if (paletteSize_ <= 0)
        return PALETTEINDEX(0);
    // Counts from the start of the last 16 entries, where CreateBandPalette puts the standard
    // colours: n = 0 gives 200 in the default palette of 216.
    return PALETTEINDEX(WORD(std::clamp<long long>((long long)n + paletteSize_ - 16, 0, paletteSize_ - 1)));
}

COLORREF TOPalette::GetRampColor(int n) const { return StandardColor(n, false); }

TColorTriple TOPalette::GetRampTriple(int n) const { return TripleOf(GetRampColor(n)); }

// Paints the entries of the chosen bands as swatches. The selection stays changed afterwards, so
// later lookups use these bands.
void TOPalette::DrawSwatches(TDC& dc, int firstBand, int lastBand)
{
    RealizeInDC(dc);
    // Here -1 stands for the last band of the palette, whereas SetRange takes it as the first band
    // alone.
    SetRange(firstBand, lastBand == -1 ? bandCount_ - 1 : lastBand);
    int x = 0, y = 0;
    for (int k = 0; k < entryCount_; ++k) {
        // Starts a row every 100 swatches. It also holds for k = 0, so the first row lies at y =
        // 50.
        if (k % 100 == 0)
            x = 10, y += 50;
        COLORREF colour = OffsetToPaletteIndex(k);
        TBrush brush(colour);
        TPen pen(colour, 1, PS_SOLID);
        dc.SelectObject(brush);
        dc.SelectObject(pen);
        dc.Rectangle(x, y, x + 5, y + 30);
        // The pen and brush die at the end of this pass, so the DC must let go of them first.
        dc.RestorePen();
        dc.RestoreBrush();
        x += 5;
    }
}
