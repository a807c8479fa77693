#pragma once
// Renderers looking straight along -x (a = 0, b = 90 degrees, origin at the
// top-left): scene point (depth, column, -row) lands on (column, row).

#include <cmath>

#include "graphics/renderer.h"

namespace renderer_test {

constexpr double kPi = 3.14159265358979323846;

// A scene point at the centre of pixel (x, y) with depth d.
inline DPOINT3 At(double x, double y, double d) { return {d, x + 0.5, -(y + 0.5)}; }

inline void FrontView(TDrv3D& r)
{
    r.SetViewAngles(0, kPi / 2);
    r.SetViewport(0, 0);
}

inline COLORREF Rgb(const TODib& dib, int x, int y)
{
    const TColorTriple t = dib.GetPixelRGB(x, y);
    return RGB(t.red, t.green, t.blue);
}

// Ten entries from dark blue to white, then a gradient of 64 greens.
inline TOPalette& ShadePalette()
{
    static const TColorBand bands[] = {{10, RGB(0, 0, 60), RGB(255, 255, 255), nullptr},
                                       {64, RGB(0, 40, 0), RGB(200, 255, 120), nullptr}};
    static TOPalette palette(bands, 2);
    return palette;
}

}  // namespace renderer_test
