// The four views of the surface plot: a shaded surface, stacked row
// profiles, a false-colour map and contour lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/winutil.h"
#include "graphics/surface_plot.h"
#include "graphics/trunc.h"

namespace {

// Draws a height grid in four ways, each command bracketed by BeginView, which prepares the z
// range or paints an empty background, and EndView, which records the view number. The two
// axonometric views call SetAxonomGeometry first, because scaling, Project and the axes all use
// the scale_, hf_, ho_ and rotation it stores. The two isoline views look straight down on the
// grid: one colours every pixel by interpolation, the other cuts coarse cells at a set of levels.
// Axes or grid are added last, on top of the finished picture.
constexpr double kRadiansPerDegree = 0.017444444444444446;  // 3.14 / 180

// Bilinear value of corners a (i, j), b (i + 1, j), c (i, j + 1), d (i + 1,
// j + 1), in single precision.
float Bilinear(float a, float b, float c, float d, float fu, float fv)
{
    // Interpolates along i on both edges, then along j between them. With a = 0, b = 2, c = 4, d =
    // 6, fu = 0.5 and fv = 0.25 the edges give 1 and 5, and the result is 2.
    const float bottom = a + (b - a) * fu;
    return bottom + ((c + (d - c) * fu) - bottom) * fv;
}

}  // namespace

// On false the background is already painted and the caller must skip its drawing, but still call
// EndView, otherwise the wait cursor set here would remain.
bool TGraphics3D::BeginView()
{
    SetWaitCursor();
    // The z range is worked out on demand, and only with a grid to scan; the views divide by zmax_
    // - zmin_ and rely on it being current.
    if (!zRangeKnown_ && HasData())
        ComputeZRange();
    if (HasData())
        return true;
    // No grid: the background only.
    BeginDraw()->Clear(background_);
    EndDraw(true);
    return false;
}

void TGraphics3D::EndView(int view)
{
    view_ = view;
    SetArrowCursor();
}

void TGraphics3D::SetAxonomGeometry(TDrv3D& image)
{
    const DANGLE3 angles(0, 0, rotation_ * kRadiansPerDegree);
    sceneRotator_ = TRotator(angles, DSHIFT3(0, 0, 0));
    // A fresh TProector has zero offset, so the extent does not depend on the offset left in
    // proector_ by an earlier draw.
    const TExtent e = TProector().GetUnitCubeExtent(sceneRotator_);
    const double W = imageWidth_, H = imageHeight_;
    const double ex = std::fabs(e.xMax - e.xMin), ey = std::fabs(e.yMax - e.yMin);
    // The tighter direction decides, with 15 percent left free. For a 600 by 400 picture and a
    // cube extent of 1.5 by 1.25 the ratios are 400 and 320, giving scale_ = 272.
    scale_ = 0.85 * std::min(W / ex, H / ey);
    // Together hf_ * z - ho_ maps zmin_ to 0 and zmax_ to 1.1 * scale_. With zmin_ = 2, zmax_ = 6
    // and scale_ = 272, hf_ is 74.8 and ho_ 149.6, so z = 4 lands at 149.6, half the height. A
    // flat grid gets 0 for both, which avoids the division by a zero range.
    hf_ = Flat() ? 0 : 1.1 * scale_ / (zmax_ - zmin_);
    ho_ = Flat() ? 0 : 1.1 * scale_ * zmin_ / (zmax_ - zmin_);
    // Puts the middle of the projected cube at half the width and 47 percent of the height, a
    // little above centre, which leaves more room for the axis labels below.
    const double cx = 0.5 * W - scale_ * (e.xMin + e.xMax) / 2, cy = 0.47 * H - scale_ * (e.yMin + e.yMax) / 2;
    // The renderer and proector_ must get the same rotation and offset; otherwise lines placed
    // with Project would not meet the rendered surface.
    image.ResetScene(angles, DSHIFT3(0, 0, 0));
    image.SetViewport(cx, cy);
    proector_.SetOffset(cx, cy);
}

// Expects a point already in scene units, 0 to scale_ along x and y, and returns unrounded pixel
// positions.
void TGraphics3D::Project(const DPOINT3& p, double* x, double* y) const
{
    const DPOINT3 q = sceneRotator_.Apply(p);
    *x = proector_.ImageX(q);
    *y = proector_.ImageY(q);
}

// ---- Solid Axonom ------------------------------------------------------------------

void TGraphics3D::CmSolidAxonom()
{
    if (BeginView()) {
        // A first band of -1 means no bands of its own for this view: the palette range is left as
        // it is.
        if (surfaceBands_[0] != -1)
            palette_->SetRange(surfaceBands_[0], surfaceBands_[1]);
        TDrv3D* image = BeginDraw();
        image->Clear(background_);
        SetAxonomGeometry(*image);
        // SurfacePoint is a static callback with no object argument and finds the plot through
        // Current, so this must be set before DrawSurface.
        Current = this;
        image->DrawSurface(&TGraphics3D::SurfacePoint, SurfaceGridNu, SurfaceGridNv, 0);
        EndDraw(true);
        if (rangeKnown_)
            DrawAxonomAxes();
    }
    EndView(1);
}

void TGraphics3D::SurfacePoint(double u, double v, double* x, double* y, double* z)
{
    const TGraphics3D& p = *Current;
    *x = p.scale_ * u;
    *y = p.scale_ * v;
    // The range runs to i1_ + 1, one past the last index, which the clamps below catch. With i0_ =
    // 0, i1_ = 9 and nx_ = 10, u = 1 gives fx = 10, which becomes i = 9 with fu = 0.
    const float fx = float(p.i0_ + u * (p.i1_ - p.i0_ + 1)), fy = float(p.j0_ + v * (p.j1_ - p.j0_ + 1));
    int i = int(fx), j = int(fy);
    float fu = fx - float(i), fv = fy - float(j);
    if (i >= p.nx_)
        i = p.nx_ - 1, fu = 0;
    if (j >= p.ny_)
        j = p.ny_ - 1, fv = 0;
    // A neighbour beyond the grid edge is replaced by corner a, so At is not asked for an index
    // past the last column or row.
    const bool right = i < p.nx_ - 1, up = j < p.ny_ - 1;
    const float a = p.At(i, j);
    const float b = right ? p.At(i + 1, j) : a;
    const float c = up ? p.At(i, j + 1) : a;
    const float d = right && up ? p.At(i + 1, j + 1) : a;
    *z = p.SceneHeight(Bilinear(a, b, c, d, fu, fv));
}

// ---- Draft Axonom --------------------------------------------------------------------

int TGraphics3D::AutomaticDraftStep() const
{
    const int n = j1_ - j0_ + 1;
    // Larger grids skip more rows, which limits the number of profiles: 100 rows give step 4 and
    // 25 profiles, 1000 rows give step 16 and 63.
    return n <= 32 ? 1 : n <= 64 ? 2 : n <= 128 ? 4 : n <= 512 ? 8 : n <= 1024 ? 16 : 32;
}

// Hidden lines are removed by drawing order: each row is a polygon filled with the background
// colour, so a nearer profile covers what lies behind it.
void TGraphics3D::CmDraftAxonom()
{
    if (BeginView()) {
        TDrv3D* image = BeginDraw();
        image->Clear(background_);
        EndDraw(false);
        SetAxonomGeometry(*image);
        TMemoryDC& dc = *BeginGdiDraw();
        // Room for a full row plus the two base points that close the polygon at its left and
        // right ends.
        std::vector<TPoint> points(std::size_t(nx_) + 2);
        TBrush brush(background_);
        TPen line(StandardColor(15)), erase(background_);
        dc.SelectObject(brush);
        // The automatic step is stored, so later draws keep it until draftStep_ is set to 0 or
        // less again.
        if (draftStep_ <= 0)
            draftStep_ = AutomaticDraftStep();
        const int q = Quarter();
        // The rows must run from far to near. In quarters 0 and 3 the front corner of the axes
        // lies at the greatest y, so j ascends; in the other two it descends.
        const bool ascending = q == 0 || q == 3;
        const double s = scale_, base = SceneHeight(zmin_);
        auto point = [&](double x, double y, double z) {
            double px, py;
            Project({x, y, z}, &px, &py);
            return TPoint(TruncToInt(px), TruncToInt(py));
        };
        for (int j = ascending ? j0_ : j1_; ascending ? j <= j1_ : j >= j0_; j += ascending ? draftStep_ : -draftStep_) {
            const double y = s * (j - j0_) / (j1_ - j0_);
            int n = 0;
            points[std::size_t(n++)] = point(0, y, base);
            for (int i = i0_; i <= i1_; ++i)
                points[std::size_t(n++)] = point(s * (i - i0_) / (i1_ - i0_), y, SceneHeight(At(i, j)));
            points[std::size_t(n++)] = point(s, y, base);
            dc.SelectObject(line);
            dc.Polygon(points.data(), n);
            // Polygon also outlines the closing edge along the base; drawing over it in the
            // background colour leaves the profile and its two sides.
            dc.SelectObject(erase);
            dc.MoveTo(points[std::size_t(n - 1)]);
            dc.LineTo(points[0]);
            ShowGdiImage();
        }
        dc.RestorePen();
        dc.RestoreBrush();
        EndDraw(true);
        if (rangeKnown_)
            DrawAxonomAxes();
    }
    EndView(2);
}

// ---- Solid Isolines --------------------------------------------------------------------

void TGraphics3D::CmSolidIsolines()
{
    if (BeginView()) {
        if (mapBands_[0] != -1)
            palette_->SetRange(mapBands_[0], mapBands_[1]);
        TDrv3D* image = BeginDraw();
        image->Fill(palette_->ToPaletteIndex(0));
        const int W = imageWidth_, H = imageHeight_;
        const double range = zmax_ - zmin_;
        for (int r = 0; r < H; ++r) {
            // Dividing by H - 1 puts the first picture row exactly on j0_ and the last one on j1_.
            const double fy = j0_ + double(j1_ - j0_) * r / (H - 1);
            int j = int(fy);
            const float fv = float(fy - j);
            // Keeps j + 1 inside the grid for the four corners read below; the same is done for i.
            j = std::min(j, ny_ - 2);
            for (int c = 0; c < W; ++c) {
                const double fx = i0_ + double(i1_ - i0_) * c / (W - 1);
                int i = int(fx);
                const float fu = float(fx - i);
                i = std::min(i, nx_ - 2);
                const float value = Bilinear(At(i, j), At(i + 1, j), At(i, j + 1), At(i + 1, j + 1), fu, fv);
                // Position of the scaled height within the z range, as the colour fraction. A flat
                // grid takes 0, since range would be a zero divisor.
                const double t = Flat() ? 0 : std::fabs((HeightScale(value) - zmin_) / range);
                // r counts from the bottom, where j0_ lies, while picture rows count from the top.
                image->SetPixelColor(c, H - 1 - r, MapColor(t));
            }
        }
        EndDraw(true);
        if (gridOn_)
            DrawIsolinesGrid();
    }
    EndView(3);
}

// ---- Draft Isolines ----------------------------------------------------------------------

void TGraphics3D::CmDraftIsolines()
{
    if (BeginView()) {
        if (mapBands_[0] != -1)
            palette_->SetRange(mapBands_[0], mapBands_[1]);
        // At most 64 cells each way, so the cost of a level stays bounded however large the grid
        // is.
        contourCells_[0] = std::min(nx_, 64), contourCells_[1] = std::min(ny_, 64);
        pixelsPerIndex_[0] = double(imageWidth_) / (i1_ - i0_ + 1);
        pixelsPerIndex_[1] = double(imageHeight_) / (j1_ - j0_ + 1);
        TBrush black(RGB(0, 0, 0));
        BeginGdiDraw()->FillRect(TRect(0, 0, imageWidth_, imageHeight_), black);
        EndDraw(false);
        TMemoryDC& dc = *BeginGdiDraw();
        const int L = contourLevels_;
        auto level = [&](double z, double value) {
            TPen pen(MapColor(value), contourPenWidth_);
            dc.SelectObject(pen);
            DrawContourLevel(dc, z);
            dc.RestorePen();
        };
        if (L == 1) {
            level((zmin_ + zmax_) / 2, 0.99);
        } else {
            // Dividing by L + 1 keeps the levels off both ends of the range, where there is little
            // or nothing to cut. For a range of 0 to 10 and four levels dz is 2, giving 2, 4, 6
            // and 8 with colour fractions 0.2 to 0.8.
            const double dz = (zmax_ - zmin_) / (L + 1);
            for (int k = 0; k < L; ++k) {
                const double z = zmin_ + (k + 1) * dz;
                level(z, Flat() ? 0 : (z - zmin_) / (zmax_ - zmin_));
                ShowGdiImage();
            }
        }
        EndDraw(true);
        if (gridOn_)
            DrawIsolinesGrid();
    }
    EndView(4);
}

void TGraphics3D::DrawContourLevel(TDC& dc, double level)
{
    const int nc = contourCells_[0], nr = contourCells_[1];
    for (int r = 0; r < nr; ++r) {
        const int j = int(j0_ + double(j1_ - j0_) * r / (nr - 1));
        // The same expression as for j with r + 1, so neighbouring cells share an edge and
        // contours join without gaps. The last cell would reach past the end and is clamped: with
        // j0_ = 0, j1_ = 199, ny_ = 200 and nr = 64, r = 63 yields 202, cut to 199.
        const int j2 = std::min(int(j0_ + double(j1_ - j0_) * (r + 1) / (nr - 1)), ny_ - 1);
        for (int c = 0; c < nc; ++c) {
            const int i = int(i0_ + double(i1_ - i0_) * c / (nc - 1));
            const int i2 = std::min(int(i0_ + double(i1_ - i0_) * (c + 1) / (nc - 1)), nx_ - 1);
            // Indices are passed relative to i0_ and j0_ for the pixel scaling, and the corner
            // heights go round the cell in order, which the edge tests depend on.
            DrawContourCell(dc, level, i - i0_, i2 - i0_, j - j0_, j2 - j0_, HeightScale(At(i, j)),
                            HeightScale(At(i2, j)), HeightScale(At(i2, j2)), HeightScale(At(i, j2)));
        }
    }
}

void TGraphics3D::DrawContourCell(TDC& dc, double L, int i, int i2, int j, int j2, double z1, double z2, double z3,
                                  double z4)
{
    const double px = pixelsPerIndex_[0], py = pixelsPerIndex_[1];
    // A corner exactly at L counts as above it. This makes the number of crossed edges 0, 2 or 4,
    // and an edge with equal ends is never crossed, so the divisions below cannot have a zero
    // divisor.
    auto crossed = [&](double a, double b) { return (a < L && L <= b) || (b < L && L <= a); };
    TPoint cross[4];
    int n = 0;
    auto add = [&](double x, double y) { cross[n++] = TPoint(TruncToInt(x), imageHeight_ - 1 - TruncToInt(y)); };
    // Linear interpolation along the edge. With z1 = 2, z2 = 6 and L = 3 the fraction is 0.25, so
    // between i = 10 and i2 = 14 the crossing is at 11, then scaled to pixels.
    if (crossed(z1, z2))
        add((i + (z1 - L) / (z1 - z2) * (i2 - i)) * px, j * py);
    if (crossed(z2, z3))
        add(i2 * px, (j + (z2 - L) / (z2 - z3) * (j2 - j)) * py);
    if (crossed(z3, z4))
        add((i + (z4 - L) / (z4 - z3) * (i2 - i)) * px, j2 * py);
    if (crossed(z4, z1))
        add(i * px, (j + (z1 - L) / (z1 - z4) * (j2 - j)) * py);
    auto line = [&](int a, int b) {
        dc.MoveTo(cross[a]);
        dc.LineTo(cross[b]);
    };
    if (n == 2) {
        line(0, 1);
    } else if (n == 4) {
        // Four crossings mean opposite corners lie on the same side of L, and the edges were added
        // in the order bottom, right, top, left. Either pairing cuts off the two higher corners:
        // for z1 to z4 = 0, 4, 0, 4 and L = 2 the lines go round z2 and z4.
        if (z1 < z2)
            line(0, 1), line(2, 3);
        else
            line(0, 3), line(1, 2);
    }
}
