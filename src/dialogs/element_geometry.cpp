/*
 * Works out how an element meets the beam of its placement and reshapes its surfaces to suit.
 * BeamRay turns the placement's record into start rays; FitApertures traces them and writes the
 * result back into the element, while RayPolyline traces a single ray just for drawing. Where
 * surfaces change, their general parameters are taken as a copy, altered and set again as a whole.
 */
#include "dialogs/element_geometry.h"

#include <cmath>

#include "core/mem.h"
#include "platform/user/window.h"
#include "editor/insert_element.h"
#include "model/system.h"

namespace elementgeo {

TCurrentRay BeamRay(const TInsertedElementInfo& info, int k, bool align)
{
    const TIntersectionPoint& record = k == 1 ? info.UpperRay : k == 2 ? info.LowerRay : info.ChiefRay;
    TCurrentRay ray;
    ray.Direction = record.Direction;
    ray.Point = record.Point;
    if (align) {
        ray.Point.x -= info.ChiefRay.Point.x;
        ray.Point.y -= info.ChiefRay.Point.y;
        ray.Point.z -= info.ChiefRay.Point.z;
    }
    return ray;
}

int FitApertures(TOpticalSystem& element, const TInsertedElementInfo& info, int kind, bool symmetry, bool align,
                 double& beamDiameter)
{
    TCurrentRay rays[3] = {BeamRay(info, 0, align), BeamRay(info, 1, align), BeamRay(info, 2, align)};
    if (symmetry) {
        // Heights 5 and -3 keep the upper ray and move the lower one to -5; equal heights keep the
        // upper. The index 3 - kept picks the other of 1 and 2.
        const int kept = std::fabs(rays[1].Point.y) >= std::fabs(rays[2].Point.y) ? 1 : 2;
        TCurrentRay& other = rays[3 - kept];
        other.Point.y = -rays[kept].Point.y;
        other.Direction.x = rays[kept].Direction.x;
        other.Direction.y = -rays[kept].Direction.y;
    }
    Mem<TIntersectionPoint> paths[3];
    // All three traces must succeed before the first surface is touched, so a failed ray leaves
    // the element and the beam diameter as they were.
    for (int k = 0; k < 3; ++k)
        if (!element.TraceRay(rays[k], 1, &paths[k], 0))
            return 0;
    for (int i = 0; i < element.SurfaceCount(); ++i) {
        const DPOINT3 a = paths[1].data[i].Point, b = paths[2].data[i].Point;
        const double d = std::hypot(a.x - b.x, a.y - b.y);
        if (i == 0)
            beamDiameter = d;
        TSurface* s = element.Surfaces.data[i];
        TGeneralParameters g = s->GetGeneralParameters();
        // The factor leaves the marginal rays just inside the edge: a footprint of 10 gives a half
        // aperture of 5.005.
        g.HalfDextY = d * 1.001 * 0.5;
        s->SetGeneralParameters(&g);
        if (kind != LensKind)
            element.SetSurfacePosition(i, i, DPOINT3{(a.x + b.x) / 2, (a.y + b.y) / 2, rays[0].Point.z}, 1);
    }
    return 1;
}

void ShapeTiltedSurface(TOpticalSystem& element, bool mirror, double radius, double angle, double h)
{
    TSurface* s = element.Surfaces.data[0];
    TGeneralParameters g = s->GetGeneralParameters();
    g.R = radius;
    g.Type = radius != 0 ? 1 : 0;
    // Tilting shortens the surface's height as seen along the axis, so the y half aperture grows
    // to make up for it: h = 10 at 60 degrees gives 20. The lower limit avoids dividing by almost
    // zero.
    const double c = std::fabs(std::cos(angle));
    g.HalfDextX = h;
    g.HalfDextY = h / (c < 8.43e-37 ? 1 : c);
    g.Glass = "";
    g.IndexBehind = mirror ? -1.0 : 1.0;
    g.IndexInFront = 1.0;
    s->SetGeneralParameters(&g);
    s->SetRadius(radius);
    element.SetSurfaceAngles(0, 0, element.GetSurfacePosition(0, 0, 1), DPOINT3{0, 0, angle}, 1);
}

double FirstOuterDiameter(const TOpticalSystem& component)
{
    return component.SurfaceCount() > 0 ? 2 * component.Surfaces.data[0]->General.HalfDextY : 0;
}

// A beam of 30 on a component of 20 gives 1.5.
double PasteScale(double beamDiameter, double customDext) { return customDext == 0 ? 1.0 : beamDiameter / customDext; }

// Sizes are read from the untouched component, not from element, so repeated calls don't multiply
// the scale. Surfaces beyond the shorter of the two systems are left alone.
void ScaleComponent(TOpticalSystem& element, const TOpticalSystem& component, double k)
{
    for (int i = 0; i < component.SurfaceCount() && i < element.SurfaceCount(); ++i) {
        TGeneralParameters g = component.Surfaces.data[i]->GetGeneralParameters();
        g.R *= k;
        g.HalfDextX *= k;
        g.HalfDextY *= k;
        TSurface* s = element.Surfaces.data[i];
        const DPOINT3 v = component.GetSurfacePosition(i, i, 1);
        // The element's own vertex and tilt go back into the copy, so setting it doesn't bring in
        // the component's; the scaled vertex follows through SetSurfacePosition.
        g.Vertex = s->General.Vertex;
        g.Tilt = s->General.Tilt;
        // The curvature follows the radius at the next preparation; the
        // coefficients stay as they are.
        s->SetGeneralParameters(&g);
        element.SetSurfacePosition(i, i, DPOINT3{v.x * k, v.y * k, v.z * k}, 1);
    }
}

std::vector<DPOINT3> RayPolyline(TOpticalSystem& element, TCurrentRay ray, double tail)
{
    std::vector<DPOINT3> line{ray.Point};
    // Apertures are ignored so that a ray outside an edge is still drawn.
    ray.IgnoreApertures = 1;
    Mem<TIntersectionPoint> path;
    const int passed = element.TraceRay(ray, -1, &path, 0);
    const int n = path.rows * path.cols;
    int hits = 0;
    for (int i = 0; i < n && i < element.SurfaceCount() && !IsStopRecord(path.data[i]); ++i, ++hits)
        line.push_back(path.data[i].Point);
    // A ray that stopped early ends at its last hit and gets no tail.
    if (passed && hits == element.SurfaceCount()) {
        const DPOINT3 end = line.back(), d = path.data[hits - 1].Direction;
        const double L = std::fabs(tail);
        line.push_back({end.x + d.x * L, end.y + d.y * L, end.z + d.z * L});
    }
    return line;
}

}  // namespace elementgeo
