/*
 * Turns an optical element into a pixel region and paints it through a TGraph. BuildRegion joins
 * the outlines of neighbouring surfaces into closed bands and stores the result in the element.
 * Paint rebuilds that region first, then fills it and draws outlines, inner edges and rims over
 * the fill; Erase repeats Paint with the background colour. Point counts travel by reference and
 * carry over from one band to the next.
 */
#include "editor/element_outline.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/edit_surfaces.h"
#include "editor/platform_region.h"
#include "model/document.h"

namespace {

// The outline of s into points: the number delivered, 0 when empty. A
// non-empty outline leaves its count as the next request.
int Outline(TSurface& s, const TGraph& graph, int direction, POINT* points, int& request)
{
    // Works on a copy, so an empty outline leaves the requested count intact for the next band.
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
    // The second outline is stored right behind the first and runs the other way, so the path goes
    // round without crossing over. With 20 and 15 points they fill slots 0 to 34, slot 35 repeats
    // the first point, and the polygon has 36.
    const int second = Outline(b, graph, -1, points + first, nb);
    if (first + second == 0)
        return nullptr;
    points[first + second] = points[0];
    return std::make_unique<PlatformRegion>(points, first + second + 1, fillMode);
}

}  // namespace

bool BuildRegion(TOpticalElement& e, const TGraph& graph, int& n, POINT* points)
{
    // Dropped first, so that any return of false leaves no outdated region behind.
    e.Region.reset();
    const int count = e.SurfaceCount();
    if (count == 0)
        return false;
    int na = OutlineRegionCount(*e.First()), nb = OutlineRegionCount(*e.Last());
    // Declared outside the if because points refers to its storage until the function ends.
    std::vector<POINT> own;
    if (!points) {
        own.resize(na + nb + 2);
        points = own.data();
    }
    std::unique_ptr<PlatformRegion> region;
    if (count == 1) {
        TSurface& s = *e.First();
        // The surface's own hit region is copied, so element and surface each own one and can
        // replace it independently.
        if (BuildRegion(s, graph, na, points))
            region = std::make_unique<PlatformRegion>(static_cast<const PlatformRegion&>(*s.EditData->HitRegion));
        nb = 0;
    } else if (count == 2) {
        region = Band(*e.First(), *e.Last(), graph, points, na, nb, WINDING);
    } else {
        region = std::make_unique<PlatformRegion>();
        // Neighbours are taken in pairs, four surfaces giving three bands; a pair with no outline
        // adds nothing to the union.
        for (int i = 0; i + 1 < count; ++i)
            if (auto piece = Band(*e.Surfaces.data[i], *e.Surfaces.data[i + 1], graph, points, na, nb, ALTERNATE))
                region->Unite(*piece);
    }
    // Set before the test for emptiness, so the caller gets a count even when the result is false,
    // except for an element without surfaces.
    n = na + nb + 1;
    if (!region || region->IsEmpty())
        return false;
    e.Region = std::move(region);
    return true;
}

namespace {

constexpr COLORREF PaintRed = RGB(255, 0, 0);
constexpr COLORREF SingleSurfaceGrey = RGB(115, 115, 115);

bool IsDiffractive(const TSurface& s) { return s.HOE || s.Hologram || s.Grating; }

// Runs fn on each device context the graph draws into now.
template <class F>
void ForTargets(TGraph& graph, F fn)
{
    // Both targets can be on at once, in which case fn runs twice; a missing context is skipped.
    const auto dcs = graph.GetDCs();
    if (graph.DrawsIntoImage() && dcs.image)
        fn(*dcs.image);
    if (graph.DrawsOnScreen() && dcs.screen)
        fn(*dcs.screen);
}

void FillRegion(TGraph& graph, HRGN region, TColor colour)
{
    TBrush brush(colour);
    ForTargets(graph, [&](TDC& dc) { ::FillRgn(dc, region, brush); });
}

TColor SingleSurfaceFill(TGraph& graph)
{
    TOPalette* palette = graph.GetPalette();
    if (!palette)
        return TColor(SingleSurfaceGrey);
    palette->SetRange(8, 8);
    return TColor(palette->OffsetToPaletteIndex(0));
}

// The upper and lower edge of s's profile over a half-width (0: the outer
// aperture) about a centre.
void Edges(TSurface& s, double halfWidth, double centre, DPOINT& upper, DPOINT& lower)
{
    // Three points are requested for the sake of the two ends; the middle one is not used.
    DPOINT p[3];
    s.GetProfile(3, p, 1, halfWidth, DPOINT{0, centre});
    upper = p[0];
    lower = p[2];
}

// Paints the inner edges between the surfaces of e and their outlines and
// rims; false when an inner edge lies beyond 1e10 mm.
bool PaintSurfaces(TOpticalElement& e, TGraph& graph, TColor line)
{
    // Each rim has its own pen, so that both can advance by one segment per surface while the loop
    // also draws other lines.
    TCurvePen upperRim(&graph, line, 1, PS_INSIDEFRAME), lowerRim(&graph, line, 1, PS_INSIDEFRAME);
    DPOINT previousUpper, previousLower;
    for (int i = 0; i < e.SurfaceCount(); ++i) {
        TSurface& s = *e.Surfaces.data[i];
        // A width of 0 would make Edges return the outer aperture, so a surface without an inner
        // opening gets a tiny width instead.
        const double inner = s.General.HalfDintY != 0 ? s.General.HalfDintY : 1e-10;
        DPOINT upper, lower;
        Edges(s, inner, s.General.BoundPosYInt, upper, lower);
        if (i >= 1) {
            // Checked before the conversion to integer pixels. Surfaces handled earlier in the
            // loop are already drawn when this returns false.
            for (double x : {previousUpper.x, previousLower.x, upper.x, lower.x})
                if (std::fabs(x) > 1e10)
                    return false;
            // Moves both sides of the gap one pixel inwards so that its fill spares the surface
            // outlines: 100 and 140 become 101 and 139. Behind a negative index the step is
            // reversed, and 140 and 100 become 139 and 101.
            const int d = s.General.IndexBehind < 0 ? -1 : 1;
            POINT quad[4] = {graph.WorldToPixel(previousUpper.x, previousUpper.y),
                             graph.WorldToPixel(previousLower.x, previousLower.y),
                             graph.WorldToPixel(lower.x, lower.y), graph.WorldToPixel(upper.x, upper.y)};
            quad[0].x += d;
            quad[1].x += d;
            quad[2].x -= d;
            quad[3].x -= d;
            // Without an inner opening the upper and lower edge fall on the same pixel at both
            // surfaces; then there is neither a gap to clear nor an edge to draw.
            const bool collapsed = quad[0].x == quad[1].x && quad[0].y == quad[1].y && quad[2].x == quad[3].x &&
                                   quad[2].y == quad[3].y;
            if (!collapsed) {
                PlatformRegion gap(quad, 4, WINDING);
                // Clears the opening out of the component fill, which Paint has to lay down
                // beforehand.
                FillRegion(graph, gap.Handle(), graph.GetBackgroundColor());
                graph.LineTo(previousUpper.x, previousUpper.y, false);
                graph.LineTo(upper.x, upper.y, true);
                graph.LineTo(previousLower.x, previousLower.y, false);
                graph.LineTo(lower.x, lower.y, true);
            }
        }
        previousUpper = upper;
        previousLower = lower;
        DrawOutline(s, graph, IsDiffractive(s) ? TColor(PaintRed) : line);
        DPOINT outerUpper, outerLower;
        Edges(s, 0, 0, outerUpper, outerLower);
        // The first surface only sets the starting point of each rim; a line is drawn from the
        // second one on.
        upperRim.LineTo(outerUpper.x, outerUpper.y, i >= 1);
        lowerRim.LineTo(outerLower.x, outerLower.y, i >= 1);
    }
    return true;
}

}  // namespace

bool Paint(TOpticalElement& e, TGraph& graph, TSystemImage& document, TColor single, TColor line, TColor fill)
{
    graph.SetDrawTargets(gwDrawImage);
    int n = 0;
    if (!BuildRegion(e, graph, n))
        return false;
    graph.SetPen(PS_INSIDEFRAME, 1, line);
    graph.SetROP2(R2_COPYPEN);
    const bool alone = e.SurfaceCount() == 1;
    // The fill comes before all lines, which it would otherwise cover.
    if (document.Options.FillComponent)
        FillRegion(graph, static_cast<const PlatformRegion&>(*e.Region).Handle(),
                   alone ? SingleSurfaceFill(graph) : fill);
    if (alone) {
        DrawOutline(*e.First(), graph, IsDiffractive(*e.First()) ? TColor(PaintRed) : single);
        return true;
    }
    return PaintSurfaces(e, graph, line);
}

void Erase(TOpticalElement& e, TGraph& graph, TSystemImage& document)
{
    auto* region = static_cast<const PlatformRegion*>(e.Region.get());
    if (region && !region->IsEmpty()) {
        const TColor background = graph.GetBackgroundColor();
        Paint(e, graph, document, background, background, background);
    }
}
