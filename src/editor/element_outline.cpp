#include "editor/element_outline.h"

#include <memory>
#include <vector>

#include "editor/edit_surfaces.h"
#include "editor/platform_region.h"

namespace {

// The outline of s into points: the number delivered, 0 when empty. A
// non-empty outline leaves its count as the next request.
int Outline(TSurface& s, const TGraph& graph, int direction, POINT* points, int& request)
{
    int n = request;
    if (!GetOutlinePoints(s, graph, direction, points, n))
        return 0;
    request = n;
    return n;
}

// The closed polygon of a's outline followed by b's, backwards; null when
// both are empty.
std::unique_ptr<PlatformRegion> Band(TSurface& a, TSurface& b, const TGraph& graph, POINT* points, int& na,
                                     int& nb, int fillMode)
{
    const int first = Outline(a, graph, 1, points, na);
    const int second = Outline(b, graph, -1, points + first, nb);
    if (first + second == 0)
        return nullptr;
    points[first + second] = points[0];
    return std::make_unique<PlatformRegion>(points, first + second + 1, fillMode);
}

}  // namespace

bool BuildRegion(TOpticalElement& e, const TGraph& graph, int& n, POINT* points)
{
    e.Region.reset();
    const int count = e.SurfaceCount();
    if (count == 0)
        return false;
    int na = OutlineRegionCount(*e.First()), nb = OutlineRegionCount(*e.Last());
    std::vector<POINT> own;
    if (!points) {
        own.resize(na + nb + 2);
        points = own.data();
    }
    std::unique_ptr<PlatformRegion> region;
    if (count == 1) {
        TSurface& s = *e.First();
        if (BuildRegion(s, graph, na, points))
            region = std::make_unique<PlatformRegion>(static_cast<const PlatformRegion&>(*s.EditData->HitRegion));
        nb = 0;
    } else if (count == 2) {
        region = Band(*e.First(), *e.Last(), graph, points, na, nb, WINDING);
    } else {
        region = std::make_unique<PlatformRegion>();
        for (int i = 0; i + 1 < count; ++i)
            if (auto piece = Band(*e.Surfaces.data[i], *e.Surfaces.data[i + 1], graph, points, na, nb, ALTERNATE))
                region->Unite(*piece);
    }
    n = na + nb + 1;
    if (!region || region->IsEmpty())
        return false;
    e.Region = std::move(region);
    return true;
}
