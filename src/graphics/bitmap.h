#pragma once
// TOBmp: the layer's device-dependent bitmap with snapshots of a device
// context's rectangle, drawing (whole or in part) with any raster operation,
// and writing to a .bmp file.

#include "platform/gdi/gdiclasses.h"

class TOBmp : public TBitmap {
public:
    using TBitmap::TBitmap;
    // A bitmap compatible with dc holding a copy of rect of dc; always of
    // the rectangle's size, whatever dc delivers beyond its surface.
    TOBmp(TDC& dc, const TRect& rect);

    // Copies source of the bitmap (null: all of it) to (x, y) of dc.
    bool Draw(TDC& dc, int x, int y, const TRect* source = nullptr, DWORD rop = SRCCOPY) const;
    // Stretches source of the bitmap (null: all of it) into destination.
    bool StretchDraw(TDC& dc, const TRect& destination, const TRect* source = nullptr,
                     DWORD rop = SRCCOPY) const;
    // The bitmap as a .bmp file, its colours resolved through palette.
    bool WriteFile(const char* fileName, const TPalette* palette) const;

private:
    TRect WholeOr(const TRect* source) const;
};
