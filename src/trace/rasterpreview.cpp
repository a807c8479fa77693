/*
 * Samples a raster surface for a 3D plot by finding the carrier point above a lateral (y, z), then
 * stepping along the carrier's normal to the micro-surface. The setter fills a shared context that
 * each later sample reads without a lock, so it has to run first and not during sampling. Depths
 * are measured against half the carrier's edge depth.
 */
#include "trace/rasterpreview.h"

#include <cmath>

#include "trace/raster.h"

namespace {

struct TRasterContext {
    TSurface* Surface = nullptr;
    int RingMode = 0;
    int Flip = 0;
};

TRasterContext Context;

double SignOf(double R) { return R < 0 ? -1 : 1; }

// The carrier's depth at the outer Y half size hY, the plot's reference.
double EdgeDepth(const TGeneralParameters& g, double hY)
{
    const double R = g.R;
    switch (g.Type) {
    case 0: return 0;
    case 2: {
        const double k = 1 - g.Ex;
        if (k == 0)
            return hY * hY / (2 * R);  // the paraboloid's limit
        // SignOf picks the root near the vertex: on a sphere (k = 1), R = 100 and hY = 60 give 20,
        // R = -100 gives -20. fabs keeps the root real when the edge lies beyond the carrier.
        return (R - SignOf(R) * std::sqrt(std::fabs(R * R - hY * hY * k))) / k;
    }
    default: return R - SignOf(R) * std::sqrt(std::fabs(R * R - hY * hY));
    }
}

}  // namespace

int SetRasterContext(TSurface* surface, int ringMode, int flip)
{
    Context = {surface, ringMode, flip};
    return 1;
}

void RasterPreviewPoint(double u, double v, double& first, double& second, double& third)
{
    if (!Context.Surface) {
        first = second = third = 0;
        return;
    }
    TSurface& s = *Context.Surface;
    const TGeneralParameters& g = s.General;
    const double hY = g.HalfDextY, hin = g.HalfDintY;
    const double scale = 180 / hY;

    double y, z;
    if (g.BoundTypeExt == 1 || g.BoundTypeExt == 3) {
        z = hY * (2 * u - 1);
        y = hY * (2 * v - 1);
    } else {
        const double r = hin + (hY - hin) * u, phi = 2 * 3.141592653589793 * v;
        z = r * std::cos(phi);
        y = r * std::sin(phi);
    }
    const double rho2 = y * y + z * z;
    // Matters for the square patch: its corner u = v = 1 has rho2 = 2 hY^2 and is flattened.
    if (Context.RingMode == 1 && (rho2 > hY * hY || rho2 < hin * hin)) {
        first = z * scale;
        second = y * scale;
        third = 0;
        return;
    }

    // The carrier point above (y, z), then the micro-surface along the
    // carrier's normal there.
    const DPOINT3 along{1, 0, 0};
    double t;
    if (!s.IntersectRasterCarrier({0, y, z}, along, t))
        t = g.R;
    DPOINT3 p{t, y, z};
    const double c = g.Curvature;
    DPOINT3 n{1, 0, 0};
    switch (g.Type) {
    case 1: n = {1 - c * p.x, -c * p.y, -c * p.z}; break;
    case 2: n = {1 - (1 - g.Ex) * c * p.x, -c * p.y, -c * p.z}; break;
    case 6: n = {1 - c * p.x, -c * p.y, 0}; break;
    default: break;
    }
    // Falls back to the axis where the normal is nearly sideways or reversed, as past a sphere's
    // rim.
    if (n.x < 1e-6 || std::fabs(n.y) > 1 || std::fabs(n.z) > 1)
        n = {1, 0, 0};
    else
        n /= Abs(n);
    DPOINT3 normal;
    double t2 = 0;
    s.IntersectRaster(p, n, normal, t2);
    p += t2 * n;

    // Centres the plot: with edge depth 20, a carrier point at x = 0 plots at +10 and one at the
    // edge at -10, before scaling.
    double depth = 0.5 * EdgeDepth(g, hY) - p.x;
    if (Context.Flip == 1)
        depth = -depth;
    first = p.z * scale;
    second = p.y * scale;
    third = depth * scale;
}

DPOINT3 RasterSurfacePoint(double u, double v)
{
    DPOINT3 point;
    RasterPreviewPoint(u, v, point.x, point.y, point.z);
    return point;
}
