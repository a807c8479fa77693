#include "editor/insert_element.h"

#include <algorithm>
#include <cmath>

#include "model/document.h"
#include "platform/user/window.h"

namespace {

int FieldCount(const TSystemImage& doc) { return doc.Info.AlfaM.rows * doc.Info.AlfaM.cols; }

double FieldValue(const TSystemImage& doc, int f) { return f < FieldCount(doc) ? doc.Info.AlfaM.data[f] : 0.0; }

// The record of surface s on a traced path; null when the ray did not get
// there.
const TIntersectionPoint* HitOn(const Mem<TIntersectionPoint>& path, int s)
{
    if (s < 0 || s >= path.rows * path.cols || IsStopRecord(path.data[s]))
        return nullptr;
    return &path.data[s];
}

// The chief ray of the first field value traced with apertures ignored.
void TraceChiefRay(TSystemImage& doc, Mem<TIntersectionPoint>& path)
{
    TCurrentRay ray = doc.SetupRay(FieldValue(doc, 0), 0, 0, 0);
    ray.IgnoreApertures = 1;
    doc.TraceRay(ray, 1, &path, 0);
}

// A system point and direction in the frame of surface s, the point taken
// from origin.
TIntersectionPoint InFrame(const TSurface& s, const TIntersectionPoint& hit, const DPOINT3& origin)
{
    return {s.Rotate(hit.Point - origin, 0), s.Rotate(hit.Direction, 0)};
}

// |kind| placeholder surfaces behind surface p, with p's glass, radius and
// aperture, the first at (x, y), all tilted by angle about z; the system is
// prepared and the element of the first one selected.
void AddPlaceholders(TSystemImage& doc, int kind, int p, double x, double y, double angle)
{
    const TGeneralParameters g = doc.Surfaces.data[p]->GetGeneralParameters();
    double r = kind < 0 ? 0 : g.R;
    const bool last = p == doc.SurfaceCount() - 1;
    const double step = g.HalfDextY * (g.IndexBehind < 0 ? -1 : 1);
    for (int s = 0; s < std::abs(kind); ++s) {
        auto* surface = new TEditSurface(x, y, r, 0, g.Glass.c_str(), 2 * g.HalfDextY);
        const int index = last ? doc.SurfaceCount() : p + s + 1;
        if (last)
            doc.AddSurface(surface);
        else
            doc.InsertSurface(surface, index);
        doc.SetSurfaceAngles(index, 0, DPOINT3{x, y, 0}, DPOINT3{0, 0, angle}, 1);
        x += step;
        r = -r;
    }
    doc.Prepare();
    doc.BuildElements(0);
    TSurface* first = doc.Surfaces.data[p + 1];
    first->EditData->Selected = 1;
    for (int e = 0; e < doc.ElementCount(); ++e) {
        TOpticalElement& element = doc.Elements.data[e];
        TSurface** end = element.Surfaces.data + element.SurfaceCount();
        if (std::find(element.Surfaces.data, end, first) != end)
            element.Selected = 1;
    }
}

}  // namespace

TOwnedWindow::~TOwnedWindow() = default;

void InsertPlaceholderSurfaces(TSystemImage& doc, int kind, int p, double x, double y, TInsertedElementInfo& info)
{
    const TGeneralParameters g = doc.Surfaces.data[p]->GetGeneralParameters();
    info.PrecedingSurface = p;
    info.Position = {x, y, 0};
    info.Aperture = 2 * g.HalfDextY;

    // The pupils the drawing of the beams left belong to its last beam.
    doc.FindChiefRay(FieldValue(doc, 0), 0);
    Mem<TIntersectionPoint> path;
    TraceChiefRay(doc, path);
    const TIntersectionPoint* behind = HitOn(path, p);
    const double a = behind ? std::atan2(behind->Direction.y, behind->Direction.x) : 0;
    {
        // Preparing the placeholders aims the rays anew; the beam is
        // measured with the pupils found above.
        const TPupilRecordsKeeper pupils(doc.Info);
        AddPlaceholders(doc, kind, p, x, y, a);
    }
    MeasureBeam(doc, p + 1, info);
}

int MeasureBeam(TSystemImage& doc, int s, TInsertedElementInfo& info)
{
    TSurface& surface = *doc.Surfaces.data[s];
    Mem<TIntersectionPoint> path;
    TraceChiefRay(doc, path);
    TIntersectionPoint chief;
    if (const TIntersectionPoint* hit = HitOn(path, s))
        chief = *hit;

    const int beams = std::min(std::max(doc.BeamSet.BeamCount, 1), std::max(FieldCount(doc), 1));
    const int rays = std::max(doc.BeamSet.RaysPerBeam, 51);
    const double pupilStep = doc.Info.EntrancePupilDiameter / (rays - 1);
    // The placeholder's provisional aperture would cut a beam wider than the
    // surface before it.
    const int bound = surface.General.BoundTypeExt;
    surface.General.BoundTypeExt = -1;
    double top = -1e20, bottom = 1e20;
    TIntersectionPoint upper, lower;
    int passed = 0;
    for (int f = 0; f < beams; ++f)
        for (int j = 0; j < rays; ++j) {
            TCurrentRay ray = doc.SetupRay(FieldValue(doc, f), 0, (j - rays / 2) * pupilStep, 0);
            ray.IgnoreApertures = doc.Info.DrawAllRays;
            const TIntersectionPoint* hit = doc.TraceRay(ray, 1, &path, 0) ? HitOn(path, s) : nullptr;
            if (!hit)
                continue;
            ++passed;
            const double h = surface.Rotate(hit->Point - info.Position, 0).y;
            if (h > top) {
                top = h;
                upper = *hit;
            }
            if (h < bottom) {
                bottom = h;
                lower = *hit;
            }
        }
    surface.General.BoundTypeExt = bound;
    if (passed == 0)
        return 0;

    const double h = std::max(std::fabs(top), std::fabs(bottom));
    TGeneralParameters g = surface.GetGeneralParameters();
    g.HalfDextY = h;
    surface.SetGeneralParameters(&g);
    info.Aperture = 2 * h;
    info.ChiefRayPath = chief;
    info.ChiefRay = InFrame(surface, chief, info.Position);
    info.UpperRay = InFrame(surface, upper, info.Position);
    info.LowerRay = InFrame(surface, lower, info.Position);
    return passed;
}
