/*
 * Samples a surface's profile in canvas pixels and uses the points both for hit testing and for
 * drawing. GetOutlinePoints delivers one side of the outline; BuildRegion calls it forwards and
 * then backwards to form a thin closed loop, and stores the resulting region in the surface's
 * EditData. DrawOutline builds that region first and then traces the same points, so the line on
 * screen and the area that reacts to the mouse agree.
 */
#include "editor/edit_surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/decimal.h"
#include "editor/platform_region.h"
#include "model/glasslookup.h"
#include "model/glassref.h"

namespace {

bool HasRasterZones(const TSurface& s) { return s.RasterZones.rows * s.RasterZones.cols > 0; }

POINT ClampedPixel(const TGraph& graph, const DPOINT& p)
{
    int x = 0, y = 0;
    graph.WorldToPixel(p.x, p.y, x, y);
    return POINT{std::clamp(x, -1000, 20000), std::clamp(y, -1000, 20000)};
}

// The number of samples for an aperture h pixels high: at most one every two
// pixels, at least 3, never more than asked for.
int SampleCount(int requested, int h)
{
    // Requested must exceed 1, as it is divided by n - 1. For 31 samples, a height of 100 gives
    // 100 / 30 = 3 and keeps 31, while 40 gives 1 and reduces n to 21.
    int n = requested;
    if (h / (n - 1) < 2)
        n = h / 2 + 1;
    return std::min(std::max(n, 3), requested);
}

}  // namespace

int OutlineDrawCount(const TSurface& s)
{
    // BuildRegion splits this count between two passes: 63 gives 31 points a side, 1003 gives 501.
    const int type = s.GetType();
    return HasRasterZones(s) || (type >= 6 && type <= 9) ? 1003 : 63;
}

int OutlineRegionCount(const TSurface& s)
{
    const int type = s.GetType();
    if (type >= 7 && type <= 9)
        return 1002;
    return HasRasterZones(s) ? 501 : 31;
}

bool GetOutlinePoints(TSurface& s, const TGraph& graph, int direction, POINT* points, int& n)
{
    const double semi = s.General.HalfDextY;
    if (n <= 1 || semi == 0) {
        n = 0;
        return false;
    }
    const int upper = graph.WorldToPixel(0, semi).y, lower = graph.WorldToPixel(0, -semi).y;
    n = SampleCount(n, lower - upper);
    std::vector<DPOINT> profile(n);
    s.GetProfile(n, profile.data(), direction >= 0 ? 1 : -1, 0, DPOINT{0, 0});
    // The sign of the index in front tells which way is behind: with direction -1, an index of 1.5
    // shifts by +1 pixel and -1.5 by -1.
    const int shift = s.General.IndexInFront > 0 ? std::abs(direction) : -std::abs(direction);
    // An upright profile is shifted in x and a flat one in y, so the copy moves off the line
    // instead of along it.
    const bool vertical = std::fabs(profile[0].y - profile[n - 1].y) >= std::fabs(profile[0].x - profile[n - 1].x);
    for (int i = 0; i < n; ++i) {
        POINT p = ClampedPixel(graph, profile[i]);
        if (direction < 0)
            (vertical ? p.x : p.y) += shift;
        points[i] = p;
    }
    return n >= 2;
}

bool GetOutlinePoints(TSurface& s, const TGraph& graph, int direction, POINT* points, int& n, int /*unused*/)
{
    return GetOutlinePoints(s, graph, direction, points, n);
}

bool BuildRegion(TSurface& s, const TGraph& graph, int& n, POINT* points)
{
    int na = n / 2, nb = n / 2;
    const bool first = GetOutlinePoints(s, graph, 1, points, na);
    // na now holds the delivered count, so the return pass starts directly after the first and
    // leaves no gap in the loop.
    const bool second = GetOutlinePoints(s, graph, -1, points + na, nb);
    if (!first && !second)
        return false;
    points[na + nb] = points[0];
    // Existing edit data is kept, because it also carries the Selected flag; only the region is
    // replaced.
    if (!s.EditData)
        s.EditData = std::make_unique<TEditSurfaceData>();
    s.EditData->HitRegion = std::make_unique<PlatformRegion>(points, na + nb + 1, WINDING);
    n = na + nb;
    return true;
}

bool DrawOutline(TSurface& s, TGraph& graph, TColor colour)
{
    int n = OutlineDrawCount(s);
    std::vector<POINT> points(n + 1);
    if (!BuildRegion(s, graph, n, points.data()))
        return false;
    graph.SetPenColor(colour);
    const bool mirror = (s.General.IndexBehind < 0) != (s.General.IndexInFront < 0);
    // The first half of the points is the forward profile, so a lens surface with 62 points traces
    // 31 and a mirror traces both sides.
    const int count = mirror ? n : n / 2;
    const auto dcs = graph.GetDCs();
    auto trace = [&](TDC* dc) {
        dc->MoveTo(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i)
            dc->LineTo(points[i].x, points[i].y);
    };
    if (graph.DrawsIntoImage() && dcs.image)
        trace(dcs.image);
    if (graph.DrawsOnScreen() && dcs.screen)
        trace(dcs.screen);
    return true;
}

double GetGlassOrIndex(const STRING& glassReference, double wavelength)
{
    if (!CatalogNameOf(glassReference).empty()) {
        const auto glass = FindCatalogGlass(glassReference);
        return glass ? glass->GetIndex(wavelength) : 1.0;
    }
    const double value = core::ReadDecimal(GlassNameOf(glassReference).c_str());
    // The range applies to the magnitude: -1.5 is returned as it is, while 0.8, 12 or a NaN gives
    // 1.0.
    return std::fabs(value) < 1 || std::fabs(value) > 10 || !std::isfinite(value) ? 1.0 : value;
}
