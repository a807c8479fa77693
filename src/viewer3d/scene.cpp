/*
 * Turns bodies and rays into flat float records, paints them through an abstract view, and works
 * out the shift, scale and origin that bring them into an image. A body goes in through one of the
 * Add methods, which computes its box and hands the record to AddElement for the current
 * placement. Painting reads the same slots back by number, so a change to a record's layout has to
 * be made in the Add method, in PaintElement and in the fit together. CentringShift and FitScale
 * read just the box corners, the placement and the ray points, and draw nothing.
 */
#include "viewer3d/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// The sphere's sag at rim diameter A, the rim clamped to the hemisphere.
double SphereSag(double R, double A)
{
    // Limiting the ratio to 1 keeps the square root real. With R = 100 and A = 120 it is 0.6 and
    // the sag is 20; with A = 300 it stops at 1 and the sag equals R.
    const double u = std::fmin(A / (2 * std::fabs(R)), 1.0);
    return R * (1 - std::sqrt(1 - u * u));
}

// The box starts inside out, so the first point added becomes both corners. While lo.x is still
// greater than hi.x nothing has been added, which is how CentringShift recognises an empty box.
struct TBox {
    DPOINT3 lo{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max()};
    DPOINT3 hi{-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
               -std::numeric_limits<double>::max()};
    void Add(const DPOINT3& p)
    {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
};

DPOINT3 Corner(const std::vector<float>& r, int first) { return {r[first], r[first + 1], r[first + 2]}; }

// The record's placement, then the view transform in millimetres.
TRotator PlacedInView(const std::vector<float>& r, const TRotator& view, double scale)
{
    // The view's shift is in drawing units while records are in millimetres, so it is divided by
    // the scale, which must not be zero. The rotation has no unit and stays as it is.
    TRotator inMm = view;
    inMm.shift = {view.shift.x / scale, view.shift.y / scale, view.shift.z / scale};
    return TRotator::Combine(TRotator(DANGLE3(r[1], r[2], r[3]), DSHIFT3(r[4], r[5], r[6])), inMm);
}

}  // namespace

// The sag takes the sign of R. The flag is cleared on failure but never set to true, so one flag
// can collect the result of several faces if the caller starts it as true.
double FocalSag(double R, double e, double A, bool& fits)
{
    // Radius 0 stands for a flat face; returning here also avoids the division by R below.
    if (R == 0)
        return 0;
    const double u = A / (2 * std::fabs(R)), u1 = u / std::sqrt(1 + e * u * e * u);
    // The comparisons are negated so that a NaN argument also takes the fallback, which a plain
    // "greater than 1" would let through.
    if (1 + e == 0 || !(std::fabs(u1) <= 1) || !(std::fabs(e * u1) <= 1)) {
        fits = false;
        return SphereSag(R, A);
    }
    // Theta is the angle at the focus under which the rim is seen. With e = 0, R = 100 and A =
    // 120, u1 is 0.6, cos(theta) is 0.8 and the sag is 100 - 80 = 20.
    const double theta = std::asin(u1) + std::asin(e * u1);
    return R / (1 + e) - std::cos(theta) * R / (std::cos(theta) * e + 1);
}

TViewerScene::TViewerScene()
{
    // These reserves only spare early reallocations; both lists may grow beyond them.
    elements_.reserve(11);
    rays_.reserve(101);
}

// The placement stays in force for every body added until the next call. Bodies already recorded
// keep their own copy.
void TViewerScene::SetPlacement(DANGLE3 angles, DSHIFT3 shift)
{
    placementAngles_ = angles;
    placementShift_ = shift;
}

// Slots 1 to 6 are overwritten here, which is why the Add methods leave zeros there; the record
// must already have at least seven values. elements_ and fitted_ grow together, because the fit
// uses one index for both. The result is the new record's index.
int TViewerScene::AddElement(std::vector<float> record, bool fitted)
{
    const DANGLE3& a = placementAngles_;
    const DSHIFT3& s = placementShift_;
    const float head[6] = {float(a.x), float(a.y), float(a.z), float(s.x), float(s.y), float(s.z)};
    std::copy(head, head + 6, record.begin() + 1);
    elements_.push_back(std::move(record));
    fitted_.push_back(fitted ? 1 : 0);
    return ElementCount() - 1;
}

int TViewerScene::AddRoundElement(double R1, double D1, double d1, double bevel1, double innerBevel1, int kind1,
                                  double R2, double D2, double d2, double bevel2, double innerBevel2, int kind2,
                                  double T, double e1, double e2)
{
    // Both rims are tried, so that a body its painter would refuse is left
    // out of the fit whichever way its faces bend.
    bool fits = true;
    const double D = std::fmax(D1, D2), sag1 = FocalSag(R1, e1, D1, fits), sag2 = FocalSag(R2, e2, D2, fits);
    // The box must reach the outermost point of each face, either its vertex or its rim. For R1 =
    // -100 and D1 = 120 the rim lies at -20, so the box starts there; for a positive R1 the vertex
    // at 0 is lowest. The second face mirrors this: T = 10 and R2 = 100 with the same diameter end
    // the box at 30.
    const double z1 = R1 < 0 ? sag1 : 0, z2 = T + (R2 > 0 ? sag2 : 0);
    std::vector<float> r = {float(RoundElementKind), 0, 0, 0, 0, 0, 0, float(-D / 2), float(-D / 2), float(z1),
                            float(D / 2), float(D / 2), float(z2), float(R1), float(e1), float(D1), float(d1),
                            float(bevel1), float(innerBevel1), float(kind1), float(R2), float(e2), float(D2),
                            float(d2), float(bevel2), float(innerBevel2), float(kind2), float(T)};
    return AddElement(std::move(r), fits);
}

int TViewerScene::AddRectElement(double R1, double Wx1, double Wy1, double wx1, double wy1, double bevel1,
                                 double innerBevel1, int kind1, double R2, double Wx2, double Wy2, double wx2,
                                 double wy2, double bevel2, double innerBevel2, int kind2, double T)
{
    bool fits = true;
    // The diagonal serves as the rim diameter, since the corners are the farthest points from the
    // axis. A 30 by 40 face gives G = 50, and the box becomes a square of that side, wider than
    // the face itself.
    const double G1 = std::hypot(Wx1, Wy1), G2 = std::hypot(Wx2, Wy2), G = std::fmax(G1, G2);
    const double sag1 = FocalSag(R1, 0, G1, fits), sag2 = FocalSag(R2, 0, G2, fits);
    const double z1 = R1 < 0 ? sag1 : 0, z2 = T + (R2 > 0 ? sag2 : 0);
    std::vector<float> r = {float(RectElementKind), 0, 0, 0, 0, 0, 0, float(-G / 2), float(-G / 2), float(z1),
                            float(G / 2), float(G / 2), float(z2), float(R1), float(Wx1), float(Wy1), float(wx1),
                            float(wy1), float(bevel1), float(innerBevel1), float(kind1), float(R2), float(Wx2),
                            float(Wy2), float(wx2), float(wy2), float(bevel2), float(innerBevel2), float(kind2),
                            float(T)};
    return AddElement(std::move(r), fits);
}

int TViewerScene::AddPrism(double a, double b, double L, double gamma, int r1, int r2, int r3)
{
    // The cosine rule gives the side c opposite gamma, h is the height over it, and p and q are
    // the parts of c on either side of the height's foot. With a = 3, b = 4 and a right angle, c =
    // 5, h = 2.4, p = 1.8 and q = 3.2. The absolute values keep rounding from putting a negative
    // number under the root.
    const double c = std::sqrt(a * a + b * b - 2 * a * b * std::cos(gamma));
    const double h = a * b * std::sin(gamma) / c;
    const double p = std::sqrt(std::fabs(a * a - h * h)), q = std::sqrt(std::fabs(b * b - h * h));
    std::vector<float> r = {float(PrismKind), 0, 0, 0, 0, 0, 0, float(-L / 2), float(-p), 0, float(L / 2),
                            float(q), float(h), float(a), float(b), float(L), float(gamma), float(r1), float(r2),
                            float(r3)};
    // When c is 0, as with equal sides and gamma 0, h is not a finite number and the prism is left
    // out of the fit, though it is still recorded.
    return AddElement(std::move(r), std::isfinite(h));
}

// An empty point list still makes a record, with count 0, which draws nothing and adds nothing to
// the fit.
int TViewerScene::AddRays(const std::vector<DPOINT3>& points, int colour)
{
    std::vector<float> r;
    r.reserve(2 + 3 * points.size());
    r.push_back(float(points.size()));
    r.push_back(float(colour));
    for (const DPOINT3& p : points) {
        r.push_back(float(p.x));
        r.push_back(float(p.y));
        r.push_back(float(p.z));
    }
    rays_.push_back(std::move(r));
    return RayCount() - 1;
}

// Both lists are indexed in step and must be emptied together. The section table is left alone, so
// angles set earlier apply by index to the bodies added next.
void TViewerScene::ClearObjects()
{
    elements_.clear();
    fitted_.clear();
}

void TViewerScene::ClearRays() { rays_.clear(); }

void TViewerScene::PaintElement(TSceneView& view, const std::vector<float>& r, int n) const
{
    switch (int(r[0])) {
    case RoundElementKind:
        view.DrawRoundElement(r[13], r[14], r[15], r[16], r[17], r[18], int(r[19]), r[20], r[21], r[22], r[23],
                              r[24], r[25], int(r[26]), r[27], n);
        break;
    case RectElementKind:
        // Only the first face's widths are passed on; those of the second face and the bevels stay
        // in the record unused by the drawing call.
        view.DrawRectElement(r[13], r[14], r[15], r[16], r[17], int(r[20]), r[21], int(r[28]), r[29], n);
        break;
    case PrismKind: view.DrawPrism(r[13], r[14], r[15], r[16]); break;
    default: break;
    }
}

// Drawn into the odd rows, then turned into the even rows, and turned back.
template <class Draw>
static void StereoPair(TSceneView& view, const TStereoPainting& stereo, const Draw& draw)
{
    view.SetInterlace(1);
    draw();
    view.SetViewMatrix(DANGLE3(0, 0, stereo.Rotation), DSHIFT3());
    view.SetInterlace(2);
    draw();
    // SetViewMatrix adds to the current view, so the opposite turn is needed to cancel the first
    // one. Without it the view would drift by Rotation with each body drawn.
    view.SetViewMatrix(DANGLE3(0, 0, -stereo.Rotation), DSHIFT3());
    view.SetInterlace(0);
}

void TViewerScene::PaintElements(TSceneView& view, int meshDensity, int showEach, const TStereoPainting& stereo)
{
    // The table is built once and then kept, so that angles edited by the user survive repainting.
    // Names count from 0, and even the longest int fits the 20 characters.
    if (sections_.empty()) {
        sections_.resize(elements_.size());
        for (size_t i = 0; i < sections_.size(); ++i)
            std::snprintf(sections_[i].Name, sizeof sections_[i].Name, "Object %2d", int(i));
    }
    view.BeginDraw();
    for (size_t i = 0; i < elements_.size(); ++i) {
        const std::vector<float>& r = elements_[i];
        view.SetModelTransform(DANGLE3(r[1], r[2], r[3]), DSHIFT3(r[4], r[5], r[6]));
        // Bodies added after the table was made have no entry and are drawn with both angles 0.
        const bool sectioned = i < sections_.size();
        view.SetSectionAngles(sectioned ? sections_[i].Fi1 * kDegree : 0, sectioned ? sections_[i].Fi2 * kDegree : 0);
        // Rectangular bodies and prisms are drawn once, even with stereo on.
        if (stereo.On && int(r[0]) == RoundElementKind)
            StereoPair(view, stereo, [&] { PaintElement(view, r, meshDensity); });
        else
            PaintElement(view, r, meshDensity);
        if (showEach)
            view.ShowImage();
    }
    view.EndDraw(0);
    view.InvalidateView();
    view.PaintOverlay();
}

void TViewerScene::PaintRays(TSceneView& view, int showEach, const TStereoPainting& stereo)
{
    view.BeginDraw();
    // All rays are drawn for one eye and then all for the other, so the view is turned just twice
    // however many rays there are.
    if (stereo.On)
        StereoPair(view, stereo, [&] { DrawRays(view, showEach); });
    else
        DrawRays(view, showEach);
    view.EndDraw(0);
    view.InvalidateView();
    view.PaintOverlay();
}

void TViewerScene::DrawRays(TSceneView& view, int showEach)
{
    for (const std::vector<float>& r : rays_) {
        const int n = int(r[0]);
        view.SetElementColor(int(r[1]));
        for (int k = 0; k < n; ++k) {
            // Points start at slot 2 and take three values each, so point 1 begins at slot 5.
            const float* p = &r[2 + 3 * k];
            if (k == 0)
                view.MoveTo(p[0], p[1], p[2]);
            else
                view.LineTo(p[0], p[1], p[2]);
        }
        if (showEach)
            view.ShowImage();
    }
}

DSHIFT3 TViewerScene::CentringShift(const TRotator& view, double scale, double stereoCoefficient) const
{
    TBox box;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (!fitted_[i])
            continue;
        const TRotator placed = PlacedInView(elements_[i], view, scale);
        box.Add(placed.Apply(Corner(elements_[i], 7)));
        box.Add(placed.Apply(Corner(elements_[i], 10)));
    }
    // With no fitted body there is nothing to centre and the shift is zero.
    if (box.lo.x > box.hi.x)
        return DSHIFT3();
    // The stereo offset is a share of the box's width. For x from 0 to 40 and a coefficient of 0.1
    // it is 2, giving an x shift of -20 + 2 = -18.
    const double offset = (box.hi.x - box.lo.x) * stereoCoefficient * 0.5;
    return DSHIFT3(-(box.hi.x + box.lo.x) / 2 + offset, -(box.hi.y + box.lo.y) / 2, -(box.hi.z + box.lo.z) / 2);
}

TViewerScene::TFit TViewerScene::FitScale(const TRotator& view, double scale, const TProector& projector,
                                          int width, int height, int withoutRays) const
{
    // Working on a copy with zero offset gives extents relative to the projected origin, so the
    // origin returned does not include the old one.
    TProector flat = projector;
    flat.SetOffset(0, 0);
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool any = false;
    auto add = [&](const TExtent& e) {
        // The first extent replaces the initial zeros; otherwise the point 0, 0 would always be
        // part of the fit.
        xMin = any ? std::fmin(xMin, e.xMin) : e.xMin, xMax = any ? std::fmax(xMax, e.xMax) : e.xMax;
        yMin = any ? std::fmin(yMin, e.yMin) : e.yMin, yMax = any ? std::fmax(yMax, e.yMax) : e.yMax;
        any = true;
    };
    for (size_t i = 0; i < elements_.size(); ++i)
        if (fitted_[i])
            add(flat.GetProjectedExtent(Corner(elements_[i], 7), Corner(elements_[i], 10),
                                        PlacedInView(elements_[i], view, scale)));
    if (!withoutRays) {
        // Seven zeros act as a record with no placement, because ray points are subject to the
        // view transform alone.
        const TRotator inMm = PlacedInView({0, 0, 0, 0, 0, 0, 0}, view, scale);
        for (const std::vector<float>& r : rays_)
            for (int k = 0; k < int(r[0]); ++k) {
                const DPOINT3 q = inMm.Apply(Corner(r, 2 + 3 * k));
                const double x = flat.ImageX(q), y = flat.ImageY(q);
                add({x, y, x, y});
            }
    }
    // With nothing to fit, or everything projected on one point, a unit square stands in to avoid
    // dividing by zero. An extent flat in one direction is fine, since the other direction then
    // sets the scale.
    if (!any || (xMax - xMin == 0 && yMax - yMin == 0))
        xMin = yMin = 0, xMax = yMax = 1;
    const double w = xMax - xMin, h = yMax - yMin;
    // The tighter direction sets the scale and the other is centred. For x from -10 to 30 and y
    // from 0 to 60 in a 400 by 300 image, 0.1 is less than 0.2, so k = 5 and originX = (400 - 100)
    // / 2 = 150, which puts the picture between 100 and 300.
    if (w / width < h / height) {
        const double k = height / h;
        return {k, (width - (xMax + xMin) * k) / 2, -yMin * k};
    }
    const double k = width / w;
    return {k, -xMin * k, (height - (yMax + yMin) * k) / 2};
}
