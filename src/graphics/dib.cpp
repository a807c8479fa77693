/*
 * Reads and writes the pixel memory of a device-independent bitmap directly, using a geometry
 * cached from its header. Each constructor calls UpdateInfo, and row addresses, clipping and the
 * switches on depth rest on those cached values, so a changed header needs another UpdateInfo.
 * Lines go pixel by pixel through SetPixelColor. Triangles become horizontal FillSpan calls, which
 * clip and pass the row to SpanPixels, the writer that Fill also uses for its pattern row.
 * Transfers hand GDI the whole pixel block and select the part by source coordinates.
 */
#include "graphics/dib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/trunc.h"

namespace {

int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The entry a 24-bit pixel of an index shows: the palette's, else the
// default palette's; an index past the end takes the last entry.
PALETTEENTRY EntryOf(const TPalette* palette, WORD index)
{
    HPALETTE h = palette && palette->IsValid() ? HPALETTE(*palette)
                                               : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY e{0, 0, 0, 0};
    // With a null buffer GetPaletteEntries only returns the number of entries. For an empty
    // palette n - 1 would wrap around, so that case keeps the black e.
    UINT n = GetPaletteEntries(h, 0, 0, nullptr);
    if (n > 0)
        GetPaletteEntries(h, std::min<UINT>(index, n - 1), 1, &e);
    return e;
}

struct Vertex {
    int x, y;
};

// x of the edge from p to q on row y (p.y != q.y), rounded as the fills do.
int EdgeX(const Vertex& p, const Vertex& q, long long y)
{
    // The differences are taken as doubles, since far-apart int coordinates could overflow.
    // Example: the edge from (0, 0) to (10, 4) on row 1 gives 2.5 + 0.5, so 3.
    return TruncToInt(p.x + (double(q.x) - p.x) * double(y - p.y) / (double(q.y) - p.y) + 0.5);
}

}  // namespace

TODib::TODib(int width, int height) : TDib(AllocDib(width, height), AutoDelete) { UpdateInfo(); }
TODib::TODib(int width, int height, UINT colours, WORD usage) : TDib(width, height, colours, usage)
{
    UpdateInfo();
}
TODib::TODib(HGLOBAL packed, TAutoDelete autoDelete) : TDib(packed, autoDelete) { UpdateInfo(); }
TODib::TODib(const TDib& dib) : TDib(dib) { UpdateInfo(); }
TODib::TODib(const TODib& dib) : TDib(dib)
{
    UpdateInfo();
    // Has to follow UpdateInfo, which puts the current point back to (0, 0).
    currentX_ = dib.currentX_, currentY_ = dib.currentY_;
}
TODib::TODib(HINSTANCE instance, int resourceId) : TDib(instance, resourceId) { UpdateInfo(); }
TODib::TODib(const char* fileName) : TDib(fileName) { UpdateInfo(); }
TODib::TODib(const TBitmap& bitmap, const TPalette* palette) : TDib(bitmap, palette) { UpdateInfo(); }

HGLOBAL TODib::AllocDib(int width, int height)
{
    // The product is formed in 64 bits because two large sides can overflow an int. A zero or
    // negative side is refused with the same exception.
    if (width <= 0 || height <= 0 || (long long)width * height > (1LL << 28))
        throw TXOutOfMemory();
    // Rows are padded to whole 32-bit words: 5 pixels take 120 bits, and (120 + 31) / 32 * 4 gives
    // 16 bytes for the 15 used.
    std::size_t pitch = (std::size_t(width) * 24 + 31) / 32 * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + pitch * std::size_t(height));
    if (!block)
        throw TXOutOfMemory();
    // The pixels follow the 40 header bytes directly, as a 24-bit image needs no colour table. The
    // positive height marks the rows as stored bottom-up.
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *header = BITMAPINFOHEADER{40, width, height, 1, 24, BI_RGB, DWORD(pitch * std::size_t(height)), 0, 0, 0, 0};
    GlobalUnlock(block);
    return block;
}

void TODib::UpdateInfo()
{
    const BITMAPINFOHEADER* header = GetInfoHeader();
    // Without a header the depth becomes 0, which the switches on depth send to their default
    // branches.
    bitsPerPixel_ = header ? header->biBitCount : 0;
    // The base's methods must be named here: this class's own Width and Height return the very
    // members being set.
    width_ = TDib::Width();
    height_ = TDib::Height();
    bytesPerRow_ = int(((long long)width_ * bitsPerPixel_ + 31) / 32 * 4);
    // Bytes minus pixels, which is the row's padding at 8 bits; at 24 bits a width of 5 gives 16 -
    // 5 = 11.
    rowSlack_ = bytesPerRow_ - width_;
    currentX_ = currentY_ = 0;
}

void TODib::Fill(COLORREF colour)
{
    BYTE index = BYTE(colour);
    std::size_t used;
    switch (bitsPerPixel_) {
    case 4:
        // Two pixels share a byte, so the index goes into both halves: 3 becomes 0x33. The byte
        // count rounds up, 3 bytes for a width of 5.
        index = BYTE(index | index << 4);
        used = std::size_t(width_ + 1) / 2;
        break;
    case 8:
        used = std::size_t(width_);
        break;
    case 24:
    case 32:
        used = std::size_t(width_) * std::size_t(bitsPerPixel_ / 8);
        break;
    default:
        return;
    }
    if (bitsPerPixel_ <= 8) {
        for (int y = 0; y < height_; ++y)
            std::memset(RowOf(y), index, used);
        return;
    }
    // One pattern row, copied into every row.
    std::vector<BYTE> pattern(used);
    // The pattern is exactly as long as one row's pixels, which is enough because SpanPixels
    // writes no byte after its last pixel.
    SpanPixels(pattern.data(), 0, width_ - 1, colour);
    for (int y = 0; y < height_; ++y)
        std::memcpy(RowOf(y), pattern.data(), used);
}

BYTE TODib::GetPixel(int x, int y) const
{
    if (!Inside(x, y))
        return 0;
    const BYTE* row = RowOf(y);
    switch (bitsPerPixel_) {
    case 1:
        // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte 1.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    case 8:
        return row[x];
    default:
        return 0;
    }
}

TColorTriple TODib::GetPixelRGB(int x, int y) const
{
    if (!Inside(x, y))
        return {};
    const BYTE* row = RowOf(y);
    switch (bitsPerPixel_) {
    case 24:
        return TColorTriple{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    case 32:
        return TColorTriple{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
    case 1:
    case 4:
    case 8:
        // With DIB_PAL_COLORS the table holds palette indices instead of colours, so no colour can
        // be read from it.
        if (Usage() == DIB_RGB_COLORS) {
            TColor c = GetColor(GetPixel(x, y));
            // Built blue first, the order of the bytes stored at 24 and 32 bits.
            return TColorTriple{c.Blue(), c.Green(), c.Red()};
        }
        return {};
    default:
        return {};
    }
}

void TODib::SetPixel(int x, int y, WORD index, const TPalette* palette)
{
    if (!Inside(x, y))
        return;
    BYTE* row = RowOf(y);
    switch (bitsPerPixel_) {
    case 1: {
        BYTE bit = BYTE(0x80 >> (x % 8));
        // A nonzero index of whatever value sets the bit; the other seven pixels of the byte stay.
        row[x / 8] = index ? row[x / 8] | bit : row[x / 8] & ~bit;
        break;
    }
    case 4: {
        BYTE& b = row[x / 2];
        b = x % 2 ? BYTE((b & 0xF0) | (index & 15)) : BYTE((b & 0x0F) | (index & 15) << 4);
        break;
    }
    case 8:
        row[x] = BYTE(index);
        break;
    case 24: {
        PALETTEENTRY e = EntryOf(palette, index);
        row[3 * x] = e.peBlue, row[3 * x + 1] = e.peGreen, row[3 * x + 2] = e.peRed;
        break;
    }
    // 32-bit images end here unchanged; SetPixelColor sends them to SetPixelRGB instead.
    default:
        break;
    }
}

void TODib::SetRow(int y, const BYTE* bytes, int n)
{
    // A row that is too long is dropped whole, not cut. The test against bytesPerRow_ matters
    // below 8 bits, where a row has fewer bytes than pixels: 100 pixels at 1 bit take 16 bytes.
    if (bytes && y >= 0 && y < height_ && n >= 0 && n <= width_ && n <= bytesPerRow_)
        std::memcpy(RowOf(y), bytes, std::size_t(n));
}

void TODib::SetRowRGB(int y, const BYTE* pixels, int n)
{
    if (pixels && y >= 0 && y < height_ && n >= 0 && n <= width_ && 3LL * n <= bytesPerRow_)
        std::memcpy(RowOf(y), pixels, 3 * std::size_t(n));
}

// A line steps along its major axis only over the image's columns or rows,
// so one reaching far outside costs nothing; the pixels are those of the
// whole loop. The minor offset i s is rounded half up (floor, not truncation
// toward zero), so lines running up or left end on their end point too.
void TODib::LineAlong(bool xMajor, long long dMajor, long long dMinor, COLORREF colour)
{
    const int major0 = xMajor ? currentX_ : currentY_, minor0 = xMajor ? currentY_ : currentX_;
    const int majorSize = xMajor ? width_ : height_, minorSize = xMajor ? height_ : width_;
    // dMajor is not 0 here: LineTo draws a single point itself and passes the longer difference as
    // dMajor. That also keeps s between -1 and 1, so the line has no gaps.
    double s = double(dMinor) / double(dMajor);
    // i counts from the current point and is negative for lines running left or up. Example: from
    // column 5 with dMajor -8 in an image 10 wide, i runs from max(-8, -5) = -5 to min(0, 4) = 0.
    long long from = std::max(std::min(0LL, dMajor), -(long long)major0);
    long long to = std::min(std::max(0LL, dMajor), (long long)majorSize - 1 - major0);
    for (long long i = from; i <= to; ++i) {
        double minor = minor0 + std::floor(double(i) * s + 0.5);
        // Tested while still a double, because a minor coordinate far outside might not fit the
        // int it is cast to below.
        if (minor < 0 || minor >= minorSize)
            continue;
        int a = int(major0 + i), b = int(minor);
        SetPixelColor(xMajor ? a : b, xMajor ? b : a, colour);
    }
}

void TODib::LineTo(int x, int y, COLORREF colour)
{
    // Taken in 64 bits, since the difference of two int coordinates can overflow an int.
    long long dx = (long long)x - currentX_, dy = (long long)y - currentY_;
    if (dx == 0 && dy == 0)
        SetPixelColor(x, y, colour);
    else if (std::llabs(dx) >= std::llabs(dy))
        LineAlong(true, dx, dy, colour);
    else
        LineAlong(false, dy, dx, colour);
    MoveTo(x, y);
}

void TODib::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, COLORREF colour)
{
    const Vertex v[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    if (std::max({x1, x2, x3}) < 0 || std::min({x1, x2, x3}) >= width_ || std::max({y1, y2, y3}) < 0 ||
        std::min({y1, y2, y3}) >= height_)
        return;
    // Top: the first vertex not below either other; middle: of the other
    // two the first listed unless the second lies higher.
    int t = v[0].y <= v[1].y && v[0].y <= v[2].y ? 0 : v[1].y <= v[2].y ? 1 : 2;
    // a and b are the two vertices other than the top, in the order listed: t = 1 leaves v[0] and
    // v[2].
    const Vertex& a = v[t == 0 ? 1 : 0];
    const Vertex& b = v[t == 2 ? 1 : 2];
    const Vertex& top = v[t];
    const Vertex& mid = a.y <= b.y ? a : b;
    const Vertex& bottom = a.y <= b.y ? b : a;
    long long lastRow = (long long)height_ - 1;
    // A flat top gets a single span, since EdgeX would divide by zero on an edge with no height.
    // Otherwise the rows are clipped before the loop, so a triangle reaching far outside costs no
    // turns for unseen rows.
    if (top.y == mid.y)
        FillSpan(top.x, mid.x, top.y, colour);
    else
        for (long long y = std::max<long long>(top.y, 0); y <= std::min<long long>(mid.y, lastRow); ++y)
            FillSpan(EdgeX(top, mid, y), EdgeX(top, bottom, y), int(y), colour);
    // The upper part has already drawn row mid.y, so the sloped lower part starts one row below
    // it. If all three vertices share a row, the two flat spans cover it together: x values 2, 9
    // and 5 give 2 to 9 and 5 to 9.
    if (mid.y == bottom.y)
        FillSpan(mid.x, bottom.x, mid.y, colour);
    else
        for (long long y = std::max<long long>(mid.y + 1LL, 0); y <= std::min<long long>(bottom.y, lastRow); ++y)
            FillSpan(EdgeX(mid, bottom, y), EdgeX(top, bottom, y), int(y), colour);
}

void TODib::FillSpan(int x1, int x2, int y, COLORREF colour)
{
    if (bitsPerPixel_ != 8 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32)
        return;
    int left = std::min(x1, x2), right = std::max(x1, x2);
    // SpanPixels does no clipping, so spans that miss the image must end here before the rest are
    // cut to its columns.
    if (y < 0 || y >= height_ || left >= width_ || right < 0)
        return;
    SpanPixels(RowOf(y), std::max(left, 0), std::min(right, width_ - 1), colour);
}

void TODib::SpanPixels(BYTE* row, int left, int right, COLORREF colour)
{
    const BYTE blue = GetBValue(colour), green = GetGValue(colour), red = GetRValue(colour);
    switch (bitsPerPixel_) {
    case 8:
        std::memset(row + left, BYTE(colour), std::size_t(right - left + 1));
        break;
    case 24: {
        // Four bytes a pixel, each store's fourth byte overwritten by the
        // next pixel; the last pixel takes its three bytes only.
        const std::uint32_t bgr = blue | std::uint32_t(green) << 8 | std::uint32_t(red) << 16;
        BYTE *p = row + 3 * std::size_t(left), *last = row + 3 * std::size_t(right);
        for (; p < last; p += 3)
            std::memcpy(p, &bgr, 4);
        p[0] = blue, p[1] = green, p[2] = red;
        break;
    }
    case 32: {
        // The top byte is 0, the same fourth byte that SetPixelRGB writes.
        const std::uint32_t bgr0 = blue | std::uint32_t(green) << 8 | std::uint32_t(red) << 16;
        for (BYTE *p = row + 4 * std::size_t(left), *end = row + 4 * (std::size_t(right) + 1); p < end; p += 4)
            std::memcpy(p, &bgr0, 4);
        break;
    }
    default:
        break;
    }
}

TRect TODib::WholeOr(const TRect* source) const { return source ? *source : TRect(0, 0, width_, height_); }

int TODib::SourceY(const TRect& source) const
{
    // GDI counts the source rows of a bottom-up image from its bottom edge: with a height of 100,
    // a source top of 10 and height of 20 give 100 - 30 = 70. The sum is made in 64 bits and
    // clamped, so extreme rectangles cannot overflow.
    return IsTopDown() ? source.top : ClampToInt((long long)height_ - ((long long)source.top + source.Height()));
}

void TODib::DrawTo(TDC& dc, int x, int y, const TRect* source) const
{
    TRect s = WholeOr(source);
    ::SetDIBitsToDevice(dc, x, y, DWORD(s.Width()), DWORD(s.Height()), s.left, SourceY(s), 0, UINT(height_),
                        GetBits(), GetInfo(), Usage());
}

void TODib::StretchTo(TDC& dc, const TRect& destination, const TRect* source) const
{
    TRect s = WholeOr(source);
    ::StretchDIBits(dc, destination.left, destination.top, destination.Width(), destination.Height(), s.left,
                    SourceY(s), s.Width(), s.Height(), GetBits(), GetInfo(), Usage(), SRCCOPY);
}
