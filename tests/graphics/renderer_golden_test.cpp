// The renderer's golden scenes: a height-coloured bump at 24 and 8 bits, and
// a half-tone sphere over an opaque plane with iso-lines and axes.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/renderer.h"
#include "renderer_fixture.h"
#include "support/golden.h"

namespace {

using renderer_test::kPi;

// z = exp(-((u - 1/2)^2 + (v - 1/2)^2) / 0.05) over the unit square, scaled
// to 120 x 120 x 60 around the origin.
void Bump(double u, double v, double* x, double* y, double* z)
{
    *x = 120 * (u - 0.5), *y = 120 * (v - 0.5);
    *z = 60 * std::exp(-((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) / 0.05);
}

// Radius 45 around (0, 0, 20): z runs from 65 at v = 0 down to -25 at v = 1, so the sphere stays 5
// above the floor at -30.
DPOINT3 Sphere(double u, double v)
{
    const double t = 2 * kPi * u, p = kPi * v;
    return {45 * std::sin(p) * std::cos(t), 45 * std::sin(p) * std::sin(t), 45 * std::cos(p) + 20};
}

void Floor(double u, double v, double* x, double* y, double* z) { *x = 160 * (u - 0.5), *y = 160 * (v - 0.5), *z = -30; }

// 64 + 48 + 48 = 160 band entries, then the standard colours from 160 on. The palette is shared by
// all scenes and keeps its last range, so each scene selects its band before drawing a surface.
TOPalette& Bands()
{
    static const TColorBand bands[] = {{64, RGB(20, 30, 160), RGB(250, 80, 30), nullptr},
                                       {48, RGB(30, 60, 30), RGB(180, 240, 160), nullptr},
                                       {48, RGB(80, 20, 20), RGB(255, 230, 200), nullptr}};
    static TOPalette palette(bands, 3, true);
    return palette;
}

void DrawBump(TDrv3D& r, COLORREF background)
{
    Bands().SetRange(0, 0);
    r.palette = &Bands();
    r.LockZBuffer();
    r.Clear(background);
    // The bump peaks at 60 in its middle and falls to nearly 0 at the corners, so these limits use
    // the whole band.
    r.SetHeightColoring(0, 60);
    r.DrawSurface(Bump, 48, 48, 0);
    r.UnlockZBuffer();
}

TEST(RendererGolden, HeightColouredBump)
{
    TDrv3D r(200, 200);
    DrawBump(r, RGB(255, 255, 255));
    EXPECT_GOLDEN(golden::FromDib(r), "renderer_height");
}

TEST(RendererGolden, EightBitBumpThroughItsPalette)
{
    TDrv3D r(200, 200, 256);
    // An 8-bit image stores indices, so the background is given as one: 160 + 15 = 175.
    DrawBump(r, Bands().ToPaletteIndex(15));  // white of the standard colours
    EXPECT_GOLDEN(golden::FromDib(r, HPALETTE(Bands())), "renderer_8bit");
}

TEST(RendererGolden, HalftoneSphereOverAPlane)
{
    TDrv3D r(200, 200);
    r.palette = &Bands();
    r.LockZBuffer();
    r.Clear(RGB(255, 255, 255));
    Bands().SetRange(1, 1);
    r.DrawSurface(Floor, 8, 8, 0);
    // Nine lines each way fall on the cell edges of the 8 x 8 floor. They have its depth and show
    // because they are drawn after it.
    for (int k = 0; k <= 8; ++k) {
        r.DrawIsoLineU(Floor, k / 8.0, RGB(0, 0, 0), 8);
        r.DrawIsoLineV(Floor, k / 8.0, RGB(0, 0, 0), 8);
    }
    Bands().SetRange(2, 2);
    // The last argument selects the half-tone drawing, so the floor and its lines, drawn earlier,
    // remain visible through the sphere.
    r.DrawSurface(Sphere, 32, 16, 1);
    const COLORREF axes[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
    for (int k = 0; k < 3; ++k)
        r.DrawLine3D({0, 0, 0}, {k == 0 ? 90.0 : 0, k == 1 ? 90.0 : 0, k == 2 ? 90.0 : 0}, axes[k]);
    r.UnlockZBuffer();
    EXPECT_GOLDEN(golden::FromDib(r), "renderer_halftone");
}

}  // namespace
