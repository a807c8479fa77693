/*
 * Computes and draws the surfaces of round, rectangular and prism-shaped bodies. For the first
 * two, a set-up function replaces zero radii, stores the body in the shared context and checks
 * that it fits; the painter then selects one surface after another through context fields and
 * hands a point function to the renderer. Those functions map u and v in 0 to 1 to a point and
 * read everything else from the context, so its fields must be set before each draw call. The
 * prism uses no context and draws its triangles and edges directly.
 */
#include "viewer3d/bodies.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "graphics/element_palette.h"
#include "platform/gdi/gdi.h"
#include "platform/user/msgbox.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Spreads v over the part that is kept, from SectionFi2 round to SectionFi1 plus a full turn. With
// angles 0 and pi/2, v runs from pi/2 to 2 pi and the first quarter stays open; with both 0 the
// turn is complete.
double Azimuth(double v)
{
    const BodyPaintContext& c = BodyContext();
    return c.SectionFi2 + v * (c.SectionFi1 + kTwoPi - c.SectionFi2);
}

// z of a conic face at polar angle phi (face 2 without its T).
double ConicZ(const TRoundFace& f, double phi)
{
    const double rho = f.R / (1 + f.e * std::cos(phi));
    return f.R / (1 + f.e) - rho * std::cos(phi);
}

void RoundFacePoint(double u, double v, double* x, double* y, double* z)
{
    const BodyPaintContext& c = BodyContext();
    const TRoundFace& f = c.round.face[c.face];
    const double phi = f.phiIn + u * (f.phiOut - f.phiIn), psi = Azimuth(v);
    const double rho = f.R / (1 + f.e * std::cos(phi));
    // rho is negative for a negative R; the absolute value keeps the radius positive while z keeps
    // its sign.
    const double r = std::fabs(rho) * std::sin(phi);
    *x = r * std::cos(psi);
    *y = r * std::sin(psi);
    *z = f.R / (1 + f.e) - rho * std::cos(phi) + (c.face == 1 ? c.round.T : 0);
}

// A straight line between two rim circles, turned about the axis: equal radii give a cylinder,
// equal heights a flat ring, otherwise a cone.
void RingPoint(double u, double v, double* x, double* y, double* z)
{
    const BodyPaintContext& c = BodyContext();
    const double r = c.ringR0 + u * (c.ringR1 - c.ringR0), psi = Azimuth(v);
    *x = r * std::cos(psi);
    *y = r * std::sin(psi);
    *z = c.ringZ0 + u * (c.ringZ1 - c.ringZ0);
}

void DrawKind(TDrv3D* drv, TSurfaceFunc func, int nu, int nv, int kind)
{
    drv->DrawSurface(func, nu, nv, SelectPaletteRange(kind));
}

void DrawRing(TDrv3D* drv, double r0, double z0, double r1, double z1, int nv)
{
    BodyPaintContext& c = BodyContext();
    // RingPoint reads its ends from the context, so they are stored before drawing. One step along
    // u is enough because the profile is straight.
    c.ringR0 = r0, c.ringZ0 = z0, c.ringR1 = r1, c.ringZ1 = z1;
    DrawKind(drv, RingPoint, 1, nv, 2);
}

// z of a spherical face of the rectangular body at (x, y), face 2 plus T.
double SphereZ(double x, double y, int face)
{
    const TRectBody& b = BodyContext().rect;
    const double R = face ? b.R2 : b.R1, absR = face ? b.absR2 : b.absR1;
    // With R = 100 at x = 30, y = 0 this is 100 - 95.39 = 4.61, and -4.61 for R = -100. The
    // absolute value under the root keeps it real.
    const double z = absR - std::sqrt(std::fabs(R * R - x * x - y * y));
    return (R < 0 ? -z : z) + (face ? b.T : 0);
}

// (x, y) of the rectangle side's point: along the side by s in [-1/2, 1/2]
// at half-widths hx, hy.
void SidePoint(int side, double s, double hx, double hy, double& x, double& y)
{
    switch (side) {
    case 0: x = 2 * hx * s, y = hy; break;
    case 1: x = hx, y = 2 * hy * s; break;
    case 2: x = 2 * hx * s, y = -hy; break;
    default: x = -hx, y = 2 * hy * s; break;
    }
}

void RectStripPoint(double u, double v, double* x, double* y, double* z)
{
    const BodyPaintContext& c = BodyContext();
    const TRectBody& b = c.rect;
    // v runs from the hole's outline to the outer one: with Wx = 40 and wx = 10, v = 0.5 gives hx
    // = 12.5. Without a hole the four strips become triangles meeting at the centre.
    const double hx = ((b.Wx - b.wx) * v + b.wx) / 2, hy = ((b.Wy - b.wy) * v + b.wy) / 2;
    SidePoint(c.side, u - 0.5, hx, hy, *x, *y);
    *z = SphereZ(*x, *y, c.face);
}

void RectWallPoint(double u, double v, double* x, double* y, double* z)
{
    const BodyPaintContext& c = BodyContext();
    const TRectBody& b = c.rect;
    const double hx = (c.hole ? b.wx : b.Wx) / 2, hy = (c.hole ? b.wy : b.Wy) / 2;
    SidePoint(c.side, u - 0.5, hx, hy, *x, *y);
    // Both ends use the same face heights as the strips, so walls and faces meet along their
    // edges.
    const double z1 = SphereZ(*x, *y, 0), z2 = SphereZ(*x, *y, 1);
    *z = z1 + v * (z2 - z1);
}

void Refuse(const char* text, const char* caption) { MessageBox(nullptr, text, caption, MB_OK); }

bool SetUpFace(TRoundFace& f, double T)
{
    // Heights are computed only once both rims have an angle; on failure they are left unset.
    if (!RimAngle(f.R, f.e, f.D / 2, f.phiOut) || !RimAngle(f.R, f.e, f.d / 2, f.phiIn))
        return false;
    f.zOut = ConicZ(f, f.phiOut) + T;
    f.zIn = ConicZ(f, f.phiIn) + T;
    return true;
}

}  // namespace

BodyPaintContext& BodyContext()
{
    static BodyPaintContext context;
    return context;
}

bool RimAngle(double R, double e, double h, double& phi)
{
    if (h == 0) {
        phi = 0;
        return true;
    }
    // Solves rho * sin(phi) = h for phi. With e = 1, R = 100 and h = 50, f is 0.5, g is 0.447 and
    // phi is 26.57 + 26.57 = 53.13 degrees; there rho is 62.5 and 62.5 * 0.8 = 50.
    const double f = h / std::fabs(R), g = f / std::sqrt(1 + e * f * e * f);
    // Written as negated comparisons so that a NaN is refused too.
    if (!(std::fabs(g) <= 1) || !(std::fabs(e * g) <= 1))
        return false;
    phi = std::asin(g) + std::asin(e * g);
    return true;
}

void AdjustFaceKinds(int& q1, int& q2)
{
    if (q1 == 0 && q2 == 1)
        q2 = 2;
    if (q2 == 0 && q1 == 1)
        q1 = 2;
}

int BaseElement(double R1, double e1, double D1, double d1, double c1, double c1in, int q1, double R2, double e2,
                double D2, double d2, double c2, double c2in, int q2, double T)
{
    if (d1 == 0)
        c1in = 0;
    if (d2 == 0)
        c2in = 0;
    // Radius 0 means a flat face, drawn as a very weak curve: D1 = 20 gives R1 = 20000, which
    // rises only 0.0025 at the rim.
    if (R1 == 0)
        R1 = 1000 * D1;
    if (R2 == 0)
        R2 = 1000 * D2;
    TRoundBody& b = BodyContext().round;
    b.face[0] = {R1, e1, D1, d1, c1, c1in, q1, std::fabs(R1)};
    b.face[1] = {R2, e2, D2, d2, c2, c2in, q2, std::fabs(R2)};
    b.T = T;
    if (!SetUpFace(b.face[0], 0) || !SetUpFace(b.face[1], T))
        return 0;
    TRoundFace &f1 = b.face[0], &f2 = b.face[1];
    // Bevels that would cross are both dropped. Flat faces 5 apart with bevels of 3 leave 2
    // against 3, so both become 0.
    if (f2.zOut - f2.c < f1.zOut + f1.c)
        f1.c = f2.c = 0;
    if (f2.zIn - f2.cIn < f1.zIn + f1.cIn)
        f1.cIn = f2.cIn = 0;
    return 1;
}

void PaintBaseElement(TDrv3D* drv, double R1, double e1, double D1, double d1, double c1, double c1in, int q1,
                      double R2, double e2, double D2, double d2, double c2, double c2in, int q2, double T, int n)
{
    if (!BaseElement(R1, e1, D1, d1, c1, c1in, q1, R2, e2, D2, d2, c2, c2in, q2, T)) {
        Refuse("BaseElement", "PaintBaseElement");
        return;
    }
    BodyPaintContext& c = BodyContext();
    TRoundFace &f1 = c.round.face[0], &f2 = c.round.face[1];
    AdjustFaceKinds(f1.q, f2.q);
    // Bevels at 45 degrees move radius and height by the same amount; the outer ones lie outside
    // the diameter D.
    if (f1.c != 0)
        DrawRing(drv, f1.D / 2, f1.zOut, f1.D / 2 + f1.c, f1.zOut + f1.c, 30 * n);
    if (f1.cIn > 0.001 && f1.d > 0)
        DrawRing(drv, f1.d / 2, f1.zIn, f1.d / 2 - f1.cIn, f1.zIn + f1.cIn, 30 * n);
    if (f2.c != 0)
        DrawRing(drv, f2.D / 2 + f2.c, f2.zOut - f2.c, f2.D / 2, f2.zOut, 30 * n);
    if (f2.cIn > 0.001 && f2.d > 0)
        DrawRing(drv, f2.d / 2 - f2.cIn, f2.zIn - f2.cIn, f2.d / 2, f2.zIn, 30 * n);
    // The loop counts in the context's own field, because RoundFacePoint reads the face from
    // there.
    for (c.face = 0; c.face < 2; ++c.face)
        DrawKind(drv, RoundFacePoint, n, 4 * n, c.round.face[c.face].q);
    c.face = 0;
    DrawRing(drv, f1.D / 2 + f1.c, f1.zOut + f1.c, f2.D / 2 + f2.c, f2.zOut - f2.c, 15 * n);
    DrawRing(drv, f1.d / 2 - f1.cIn, f1.zIn + f1.cIn, f2.d / 2 - f2.cIn, f2.zIn - f2.cIn, 15 * n);
}

int BaseRectElement(double R1, double Wx, double Wy, double wx, double wy, int q1, double R2, int q2, double T)
{
    // Half the diagonal is the corner's distance from the axis, the farthest a face must reach. A
    // 30 by 40 outline gives 25, so a radius of 20 is refused.
    const double outer = std::sqrt(Wx * Wx + Wy * Wy) / 2, hole = std::sqrt(wx * wx + wy * wy) / 2;
    if (R1 == 0)
        R1 = 2000 * outer;
    if (R2 == 0)
        R2 = 2000 * outer;
    TRectBody& b = BodyContext().rect;
    b = {R1, Wx, Wy, wx, wy, R2, T, q1, q2, std::fabs(R1), std::fabs(R2)};
    const double least = std::fmin(b.absR1, b.absR2);
    return outer > least || hole > least ? 0 : 1;
}

void PaintBaseRectElement(TDrv3D* drv, double R1, double Wx, double Wy, double wx, double wy, int q1, double R2,
                          int q2, double T, int n)
{
    if (!BaseRectElement(R1, Wx, Wy, wx, wy, q1, R2, q2, T)) {
        Refuse("BaseRectElement", "PaintBaseRectElement");
        return;
    }
    BodyPaintContext& c = BodyContext();
    AdjustFaceKinds(c.rect.q1, c.rect.q2);
    for (c.face = 0; c.face < 2; ++c.face)
        for (c.side = 0; c.side < 4; ++c.side)
            DrawKind(drv, RectStripPoint, 2 * n, 2 * n, c.face ? c.rect.q2 : c.rect.q1);
    for (c.hole = 0; c.hole < 2; ++c.hole)
        for (c.side = 0; c.side < 4; ++c.side)
            DrawKind(drv, RectWallPoint, 2 * n, 2 * n, 2);
    c.face = c.side = c.hole = 0;
}

void PaintPrism(TDrv3D* drv, double a, double b, double L, double gamma)
{
    // The third side by the cosine rule, then the height over it and the feet of the other two
    // sides. a = 3, b = 4 and a right angle give c = 5, h = 2.4, p = 1.8 and s = 3.2.
    const double c = std::sqrt(a * a + b * b - 2 * a * b * std::cos(gamma));
    const double h = a * b * std::sin(gamma) / c;
    const double p = std::sqrt(std::fabs(a * a - h * h)), s = std::sqrt(std::fabs(b * b - h * h));
    const DPOINT3 P1{L / 2, 0, h}, P2{-L / 2, 0, h}, P3{-L / 2, -p, 0}, P4{L / 2, -p, 0}, P5{-L / 2, s, 0},
        P6{L / 2, s, 0};
    ElementPalette().SetRange(0, 0);
    COLORREF edge = RGB(0, 127, 127);
    if (!drv->IsTrueColor())
        edge = PALETTEINDEX(GetNearestPaletteIndex(ElementPalette(), edge));
    // Each rectangle is filled as two triangles, but only the nine real edges are drawn as lines,
    // so no diagonal shows.
    auto lines = [&](std::initializer_list<std::pair<DPOINT3, DPOINT3>> list) {
        for (const auto& [from, to] : list)
            drv->DrawLine3D(from, to, edge);
    };
    drv->FillTriangle3D(P1, P2, P3, 1);
    drv->FillTriangle3D(P1, P3, P4, 1);
    lines({{P1, P2}, {P2, P3}, {P3, P4}, {P4, P1}});
    drv->FillTriangle3D(P1, P2, P5, 1);
    drv->FillTriangle3D(P1, P5, P6, 1);
    lines({{P1, P6}, {P6, P5}, {P5, P2}});
    drv->FillTriangle3D(P4, P3, P6, 1);
    drv->FillTriangle3D(P3, P6, P5, 1);
    lines({{P4, P6}, {P3, P5}});
    drv->FillTriangle3D(P1, P4, P6, 1);
    drv->FillTriangle3D(P3, P2, P5, 1);
}
