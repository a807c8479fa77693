#pragma once
// TODib: a device-independent bitmap with direct pixel access at 1, 4, 8, 24
// and 32 bits: pixels, rows, lines, spans, flat triangles and fills written
// straight into the pixel memory, and transfers to device contexts.
//
// x grows to the right, y downwards, (0, 0) is the top-left pixel; the
// storage is bottom-up, so image row y is storage row height - 1 - y.
// Colours are COLORREF values for 24- and 32-bit pixels and palette indices
// (a PALETTEINDEX value's low bits) for the others. Every pixel operation
// ignores coordinates outside the image.

#include "graphics/palette.h"
#include "platform/gdi/dib.h"

class TODib : public TDib {
public:
    // A new 24-bit image, zero-filled.
    TODib(int width, int height);
    // The layer's forms: a depth chosen by the colour count (2, 16, 256, or 0
    // for 24 bits), a packed DIB in global memory, a copy, a bitmap resource,
    // a .bmp file (throws TXGdi), a device-dependent bitmap with a palette.
    TODib(int width, int height, UINT colours, WORD usage = DIB_RGB_COLORS);
    TODib(HGLOBAL packed, TAutoDelete autoDelete);
    explicit TODib(const TDib& dib);
    TODib(const TODib& dib);
    TODib(HINSTANCE instance, int resourceId);
    explicit TODib(const char* fileName);
    TODib(const TBitmap& bitmap, const TPalette* palette);
    TODib& operator=(const TODib&) = delete;

    // A movable block with the header of a new 24-bit image and zeroed
    // pixels; throws TXOutOfMemory when it cannot be had.
    static HGLOBAL AllocDib(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerRow() const { return bytesPerRow_; }
    int RowSlack() const { return rowSlack_; }
    bool IsTrueColor() const { return bitsPerPixel_ >= 24; }
    void SetUsage(WORD usage) { TDib::SetUsage(usage); }

    // Every pixel set to one colour; a 1-bit image and row padding stay.
    void Fill(COLORREF colour);
    // Palette index of a 1-, 4- or 8-bit pixel; 0 elsewhere.
    BYTE GetPixel(int x, int y) const;
    // The pixel's colour as stored (24, 32 bits) or as its colour-table
    // entry (1, 4, 8 bits with an RGB table); black otherwise.
    TColorTriple GetPixelRGB(int x, int y) const;
    // Writes an index; at 24 bits the colour of that palette entry (no
    // palette: the default palette; past the end: the last entry).
    void SetPixel(int x, int y, WORD index, const TPalette* palette = nullptr);
    // 24 and 32 bits only.
    void SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue);
    // RGB at 24 and 32 bits, else the colour's low 16 bits as an index.
    void SetPixelColor(int x, int y, COLORREF colour);
    // Copies n bytes (SetRow) or n 3-byte pixels (SetRowRGB) to the start of
    // image row y when they fit both the width and the storage row.
    void SetRow(int y, const BYTE* bytes, int n);
    void SetRowRGB(int y, const BYTE* pixels, int n);

    void MoveTo(int x, int y) { currentX_ = x, currentY_ = y; }
    // A line from the current point to (x, y), both ends included; (x, y)
    // becomes the current point.
    void LineTo(int x, int y, COLORREF colour);
    void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, COLORREF colour);
    // Pixels x1..x2 of row y, either order (8, 24 and 32 bits).
    void FillSpan(int x1, int x2, int y, COLORREF colour);

    // The image (or the source rectangle of it) with its top-left at (x, y).
    void DrawTo(TDC& dc, int x, int y, const TRect* source = nullptr) const;
    // The image (or the source rectangle) stretched into destination.
    void StretchTo(TDC& dc, const TRect& destination, const TRect* source = nullptr) const;

protected:
    // Recomputes the cached values from the header.
    void UpdateInfo();
    // The first byte of image row y (inside the image).
    BYTE* RowOf(int y) { return static_cast<BYTE*>(GetBits()) + std::size_t(StorageRow(y)) * std::size_t(bytesPerRow_); }
    const BYTE* RowOf(int y) const { return const_cast<TODib*>(this)->RowOf(y); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    int bitsPerPixel_ = 0;
    int bytesPerRow_ = 0;
    int rowSlack_ = 0;
    int width_ = 0;
    int height_ = 0;
    int currentX_ = 0;
    int currentY_ = 0;

private:
    int StorageRow(int y) const { return IsTopDown() ? y : height_ - 1 - y; }
    // The source rectangle's bottom-up origin row, as the transfers take it.
    int SourceY(const TRect& source) const;
    TRect WholeOr(const TRect* source) const;
    void SpanPixels(BYTE* row, int left, int right, COLORREF colour);
    // Pixels of the line from the current point along its major axis.
    void LineAlong(bool xMajor, long long dMajor, long long dMinor, COLORREF colour);
};

// The pixel writes that lines, renderers and pictures call per pixel.
inline void TODib::SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue)
{
    if (!Inside(x, y) || bitsPerPixel_ < 24)
        return;
    BYTE* p = RowOf(y) + std::size_t(x) * std::size_t(bitsPerPixel_ / 8);
    p[0] = blue, p[1] = green, p[2] = red;
    if (bitsPerPixel_ == 32)
        p[3] = 0;
}

inline void TODib::SetPixelColor(int x, int y, COLORREF colour)
{
    if (bitsPerPixel_ >= 24)
        SetPixelRGB(x, y, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    else
        SetPixel(x, y, WORD(colour));
}
