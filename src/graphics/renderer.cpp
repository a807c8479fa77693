/*
 * Draws depth-tested points, lines, filled triangles and parametric surfaces into the pixel memory
 * of a device-independent bitmap. A scene point goes through the rotator behind scene_; the
 * projector then gives its image position and the dot product with L_ its depth. Lines keep a
 * current point between calls, while triangles are cut into horizontal spans, and both compare and
 * store a depth before writing a pixel. The shading calls leave their verdict in visible_, to be
 * read before the next one overwrites it. Stored depths depend on the view angles, so a change of
 * view needs a Clear before drawing continues.
 */
#include "graphics/renderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/trunc.h"
#include "platform/user/msgbox.h"

namespace {

// Holds the observer in a function-local static, built on first use and shared by all TDrv3D
// objects.
std::function<void(const double (&)[6])>& TriangleObserver()
{
    static std::function<void(const double (&)[6])> observer;
    return observer;
}

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

template <class T>
GlbMem<T>::GlbMem(int columns, int rows) : columns_(columns), rows_(rows)
{
    // Negative sizes count as zero, and the product is formed in size_t so that a large image does
    // not overflow int.
    const std::size_t bytes = std::size_t(std::max(columns, 0)) * std::size_t(std::max(rows, 0)) * sizeof(T);
    // At least one element is requested, because a movable allocation of zero bytes gives a handle
    // without memory to lock. A 0 x 5 float buffer therefore still gets 4 bytes and counts as
    // valid.
    handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(bytes, sizeof(T)));
    if (!handle_)
        return;
    data_ = static_cast<T*>(GlobalLock(handle_));
    GlobalUnlock(handle_);
}

template <class T>
GlbMem<T>::~GlbMem()
{
    // The locks have to be released while the handle still exists, so this comes before
    // GlobalFree.
    Unlock();
    if (handle_)
        GlobalFree(handle_);
    columns_ = rows_ = 0;
    handle_ = nullptr;
    data_ = nullptr;
}

template <class T>
T* GlbMem<T>::Lock()
{
    if (!handle_)
        return nullptr;
    ++locks_;
    return static_cast<T*>(GlobalLock(handle_));
}

template <class T>
void GlbMem<T>::Unlock()
{
    // Three calls to Lock need three GlobalUnlock calls here. Afterwards the count is zero and a
    // second Unlock does nothing.
    for (; locks_ > 0; --locks_)
        GlobalUnlock(handle_);
}

// The member templates are defined in this source file, so other sources can link only against the
// instantiation made here.
template class GlbMem<float>;

// A scene point with its image position and depth.
struct TDrv3D::Projected {
    double x, y;
    float z;
    // Kept in rotated form because the shading takes the triangle's normal from it.
    DPOINT3 q;
};

TDrv3D::TDrv3D(int width, int height) : TODib(width, height) { Init(); }

TDrv3D::TDrv3D(int width, int height, int colours) : TODib(width, height, UINT(colours), DIB_PAL_COLORS)
{
    Init();
}

void TDrv3D::Init()
{
    zbuffer_ = new GlbMem<float>(width_, height_);
    if (!zbuffer_->Valid()) {
        delete zbuffer_;
        // A null zbuffer_ is the mark of failure that the drawing methods test before they touch a
        // pixel.
        zbuffer_ = nullptr;
        MessageBox(nullptr, "`Not enough memory", "Global Memory", MB_ICONINFORMATION);
    } else {
        // The block arrives zeroed, but zero is an ordinary depth and would hide points of
        // negative depth. -FLT_MAX lets any finite depth through.
        std::fill_n(zbuffer_->Data(), std::size_t(width_) * std::size_t(height_), -FLT_MAX);
    }
    SetViewAngles(TProector::kDefaultA, TProector::kDefaultB);
    SetViewport(0.5 * width_, 0.5 * height_);
    trueColor_ = IsTrueColor() ? 1 : 0;
}

TDrv3D::~TDrv3D() { delete zbuffer_; }

void TDrv3D::SetTriangleObserverForTests(std::function<void(const double (&)[6])> observer)
{
    TriangleObserver() = std::move(observer);
}

void TDrv3D::LockZBuffer()
{
    if (zbuffer_)
        zbuffer_->Lock();
}

void TDrv3D::UnlockZBuffer()
{
    if (zbuffer_)
        zbuffer_->Unlock();
}

void TDrv3D::Clear(COLORREF colour)
{
    TODib::Fill(colour);
    if (!zbuffer_)
        return;
    // One prepared row copied into every row.
    float* z = zbuffer_->Data();
    std::fill_n(z, width_, -FLT_MAX);
    for (int y = 1; y < height_; ++y)
        std::memcpy(z + std::size_t(y) * std::size_t(width_), z, std::size_t(width_) * sizeof(float));
}

void TDrv3D::SetViewAngles(double a, double b)
{
    projector_.SetAngles(a, b);
    // A unit vector, as the squares of its parts add up to 1; a = 0, b = pi/2 gives about (1, 0,
    // 0). It is both the depth axis and the light direction, and CosSquared relies on its length
    // being 1.
    L_ = {std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
}

void TDrv3D::ResetScene(DANGLE3 angles, DSHIFT3 shift)
{
    sceneRotator_ = TRotator(angles, shift);
    currentScene_ = current_ = {0, 0, 0};
    imageX_ = imageY_ = 0;
    currentDrawable_ = true;
}

void TDrv3D::ResetModelRotator(DANGLE3 angles, DSHIFT3 shift) { model_ = TRotator(angles, shift); }

void TDrv3D::SetHeightColoring(double minimum, double maximum)
{
    // The range stays in force for later ShadeByHeight calls. Halftone drawing shades by light and
    // ignores it.
    heightMin_ = minimum, heightMax_ = maximum;
    heightColoring_ = 1;
}

bool TDrv3D::RowAllowed(long long y) const
{
    // Mode 1 keeps the odd rows, mode 2 the even ones, and other values keep all rows.
    return interlace_ == 1 ? (y & 1) != 0 : interlace_ == 2 ? (y & 1) == 0 : true;
}

bool TDrv3D::PixelOf(const DPOINT3& q, int& x, int& y) const
{
    const double ix = projector_.ImageX(q), iy = projector_.ImageY(q);
    // The depth is tested as a float because it is stored as one: 1e300 is finite as a double but
    // not as a float. On failure x and y stay unwritten.
    if (!Finite(ix) || !Finite(iy) || !Finite(float(Dot(L_, q))))
        return false;
    x = TruncToInt(ix), y = TruncToInt(iy);
    return true;
}

// The caller must have checked that the buffer exists and that the pixel is inside the image. The
// negated comparison also turns away a NaN depth.
bool TDrv3D::TestDepth(int x, int y, float depth)
{
    float& cell = zbuffer_->Data()[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    if (!(depth >= cell))
        return false;
    cell = depth;
    return true;
}

void TDrv3D::DrawPoint(DPOINT3 p, COLORREF colour)
{
    const DPOINT3 q = scene_->Apply(p);
    int x, y;
    // The order matters: PixelOf sets x and y before Inside reads them, and only an inside pixel
    // may index the depth buffer.
    if (!zbuffer_ || !PixelOf(q, x, y) || !Inside(x, y))
        return;
    if (TestDepth(x, y, float(Dot(L_, q))))
        SetPixelColor(x, y, colour);
}

void TDrv3D::MoveTo3D(DPOINT3 p)
{
    current_ = p;
    currentScene_ = scene_->Apply(p);
    // If the point has no pixel, imageX_ and imageY_ keep their old values and the flag stops
    // LineTo3D from starting there.
    currentDrawable_ = PixelOf(currentScene_, imageX_, imageY_);
}

namespace {

// Writes one pixel of colour at p: one byte of index or blue, green, red.
template <int Bytes>
inline void PutPixel(BYTE* p, COLORREF colour)
{
    if (Bytes == 1) {
        // The index is the low byte of the value, which is also where PALETTEINDEX puts it.
        p[0] = BYTE(colour);
    } else if (Bytes == 3) {
        // Blue and green in one store, then red.
        const std::uint16_t blueGreen = std::uint16_t(GetBValue(colour) | GetGValue(colour) << 8);
        // The two stores cover exactly three bytes; a four-byte store would overwrite the blue of
        // the next pixel.
        std::memcpy(p, &blueGreen, 2);
        p[2] = GetRValue(colour);
    } else {
        // COLORREF has red in its low byte, while the image stores blue first. RGB(0x11, 0x22,
        // 0x33) becomes 0x00112233, which little-endian memory holds as 33 22 11 00.
        const std::uint32_t bgr = GetBValue(colour) | GetGValue(colour) << 8 | std::uint32_t(GetRValue(colour)) << 16;
        std::memcpy(p, &bgr, 4);
    }
}

}  // namespace

// The depth-tested pixels of the line from the current image point by
// (dx, dy), its ends at depths z0 and z1; the loop runs over the part of the
// major axis inside the image only.
void TDrv3D::LineSteps(long long dx, long long dy, float z0, float z1, COLORREF colour)
{
    // Choosing the pixel size once per line keeps this decision out of the pixel loop.
    switch (bitsPerPixel_) {
    case 8: return LineStepsOf<1>(dx, dy, z0, z1, colour);
    case 24: return LineStepsOf<3>(dx, dy, z0, z1, colour);
    case 32: return LineStepsOf<4>(dx, dy, z0, z1, colour);
    default: break;
    }
    // Other depths go through the image's own pixel writer.
    LineStepsOf<0>(dx, dy, z0, z1, colour);
}

template <int Bytes>
void TDrv3D::LineStepsOf(long long dx, long long dy, float z0, float z1, COLORREF colour)
{
    // Stepping along the longer axis leaves no gaps. dMajor must not be zero, which LineTo3D
    // ensures by handling a line within one pixel itself.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const long long major0 = xMajor ? imageX_ : imageY_, minor0 = xMajor ? imageY_ : imageX_;
    const long long majorSize = xMajor ? width_ : height_, minorSize = xMajor ? height_ : width_;
    const double s = double(dMinor) / double(dMajor), dz = double(z1 - z0) / double(dMajor);
    // i counts signed steps from the start point, clipped to the image. From x = 5 with dx = -10
    // and a width of 100, from is max(-10, -5) = -5 and to is min(0, 94) = 0, so x runs from 0 to
    // 5.
    const long long from = std::max(std::min(0LL, dMajor), -major0);
    const long long to = std::min(std::max(0LL, dMajor), majorSize - 1 - major0);
    float* const cells = zbuffer_->Data();
    const bool interlaced = interlace_ == 1 || interlace_ == 2;
    // Rows by pointer step, read once (the pixel stores could alias them).
    BYTE* const row0 = RowOf(0);
    // The difference of two row addresses gives the right step for either row order of the bitmap.
    // The second row is asked for only if there is one.
    const std::ptrdiff_t rowStep = height_ > 1 ? RowOf(1) - row0 : 0;
    const std::size_t width = std::size_t(width_);
    for (long long i = from; i <= to; ++i) {
        // Rounds to the nearest pixel, halves upward: dx = 4, dy = 2 gives the row offsets 0, 1,
        // 1, 2, 2. The value stays a double until the range test, so a far-off one is never
        // converted to an integer.
        const double minor = double(minor0) + std::floor(double(i) * s + 0.5);
        if (minor < 0 || minor >= double(minorSize))
            continue;
        const int px = int(xMajor ? major0 + i : (long long)minor);
        const int py = int(xMajor ? (long long)minor : major0 + i);
        if (interlaced && !RowAllowed(py))
            continue;
        // Computed from i instead of summed up, so clipped or skipped steps do not shift it; at i
        // = dMajor it reaches z1.
        const float depth = float(dz * double(i) + z0);
        float& cell = cells[std::size_t(py) * width + std::size_t(px)];
        if (!(depth >= cell))
            continue;
        cell = depth;
        if (Bytes == 0)
            SetPixelColor(px, py, colour);
        else
            PutPixel<Bytes>(row0 + rowStep * py + std::ptrdiff_t(px) * Bytes, colour);
    }
}

void TDrv3D::LineTo3D(DPOINT3 p, COLORREF colour)
{
    const DPOINT3 q = scene_->Apply(p);
    int x = 0, y = 0;
    const bool drawable = PixelOf(q, x, y);
    // Widened before subtracting, since two far-off int coordinates can differ by more than an int
    // holds.
    const long long dx = (long long)x - imageX_, dy = (long long)y - imageY_;
    // Both ends share one pixel, so there is no axis to step along and LineStepsOf would divide by
    // zero. The pixel is drawn with the depth of the new end.
    if (drawable && dx == 0 && dy == 0 && currentDrawable_) {
        if (zbuffer_ && Inside(x, y) && RowAllowed(y) && TestDepth(x, y, float(Dot(L_, q))))
            SetPixelColor(x, y, colour);
        return;
    }
    if (drawable && currentDrawable_ && zbuffer_)
        LineSteps(dx, dy, float(Dot(L_, currentScene_)), float(Dot(L_, q)), colour);
    // An end without a pixel is recorded too, with its flag false. Neither segment touching it is
    // drawn, and the line resumes from the next drawable point.
    current_ = p;
    currentScene_ = q;
    imageX_ = x, imageY_ = y;
    currentDrawable_ = drawable;
}

void TDrv3D::DrawLine3D(DPOINT3 from, DPOINT3 to, COLORREF colour)
{
    const DPOINT3 saved = current_;
    MoveTo3D(model_.Apply(from));
    LineTo3D(model_.Apply(to), colour);
    // Going through MoveTo3D also recomputes the saved point's scene position and pixel, which the
    // calls above replaced.
    MoveTo3D(saved);
}

namespace {

// Runs f with the scene rotator pointer standing for another rotator.
template <class F>
void WithScene(TRotator*& scene, TRotator* stand, F f)
{
    TRotator* saved = scene;
    scene = stand;
    f();
    scene = saved;
}

}  // namespace

void TDrv3D::DrawPointFixed(DPOINT3 p, COLORREF colour)
{
    WithScene(scene_, &secondRotator_, [&] { DrawPoint(p, colour); });
}

void TDrv3D::MoveTo3DFixed(DPOINT3 p)
{
    WithScene(scene_, &secondRotator_, [&] { MoveTo3D(p); });
}

void TDrv3D::LineTo3DFixed(DPOINT3 p, COLORREF colour)
{
    // The current point is kept already rotated, so a line can begin with MoveTo3D and end here,
    // each end under its own rotator.
    WithScene(scene_, &secondRotator_, [&] { LineTo3D(p, colour); });
}

template <class Func>
void TDrv3D::IsoLine(const Func& at, COLORREF colour, int n)
{
    const DPOINT3 saved = current_;
    // n segments need n + 1 samples: n = 4 takes 0, 0.25, 0.5, 0.75 and 1. Multiplying k by the
    // step avoids the rounding error of a running sum.
    const double step = 1.0 / n;
    MoveTo3D(model_.Apply(at(0.0)));
    for (int k = 1; k <= n; ++k)
        LineTo3D(model_.Apply(at(k * step)), colour);
    MoveTo3D(saved);
}

namespace {

DPOINT3 Sample(TSurfaceFunc func, double u, double v)
{
    DPOINT3 p;
    func(u, v, &p.x, &p.y, &p.z);
    return p;
}

}  // namespace

void TDrv3D::DrawIsoLineV(TSurfaceFunc func, double v, COLORREF colour, int n)
{
    IsoLine([&](double u) { return Sample(func, u, v); }, colour, n);
}

void TDrv3D::DrawIsoLineU(TSurfaceFunc func, double u, COLORREF colour, int n)
{
    IsoLine([&](double v) { return Sample(func, u, v); }, colour, n);
}

void TDrv3D::DrawIsoLineV(TSurfacePointFunc func, double v, COLORREF colour, int n)
{
    IsoLine([&](double u) { return func(u, v); }, colour, n);
}

void TDrv3D::DrawIsoLineU(TSurfacePointFunc func, double u, COLORREF colour, int n)
{
    IsoLine([&](double v) { return func(u, v); }, colour, n);
}

// ---- Triangles and spans -------------------------------------------------

void TDrv3D::FillTriangle(double x1, double y1, double x2, double y2, double x3, double y3, float z1, float z2,
                          float z3, COLORREF colour)
{
    // The observer gets the raw coordinates, before non-finite or off-screen triangles are
    // dropped.
    if (auto& observer = TriangleObserver()) {
        const double xy[6] = {x1, y1, x2, y2, x3, y3};
        observer(xy);
    }
    for (double v : {x1, y1, x2, y2, x3, y3, double(z1), double(z2), double(z3)})
        if (!Finite(v))
            return;
    struct V {
        double x, y;
        float z;
    } v[3] = {{x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}};
    // t is the vertex with the smallest y, the first one among equals; the other two are then
    // ordered by y. For y = 5, 2, 9, t is 1, the middle is 5 and the bottom 9.
    const int t = v[0].y <= v[1].y && v[0].y <= v[2].y ? 0 : v[1].y <= v[2].y ? 1 : 2;
    const V& a = v[t == 0 ? 1 : 0];
    const V& b = v[t == 2 ? 1 : 2];
    const V& mid0 = a.y <= b.y ? a : b;
    const V& bot0 = a.y <= b.y ? b : a;
    // Truncated toward zero; kept in doubles so far vertices cannot overflow.
    auto trunc = [](const V& p) { return V{std::trunc(p.x), std::trunc(p.y), p.z}; };
    const V T = trunc(v[t]), M = trunc(mid0), B = trunc(bot0);
    // Span ends are truncated toward zero by the conversion.
    auto span = [&](double xa, double xb, double y, float za, float zb) {
        const int ia = TruncToInt(xa), ib = TruncToInt(xb), iy = int(y);
        if (halftone_)
            Span<true>(ia, ib, iy, za, zb, colour);
        else
            Span<false>(ia, ib, iy, za, zb, colour);
    };
    if (bitsPerPixel_ != 8 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32)
        return;
    const double firstRow = 0, lastRow = height_ - 1;
    // A flat top would make the division by M.y - T.y fail. Its one row joins two vertices that
    // are already whole numbers, so no 0.5 is added.
    if (T.y == M.y) {
        if (T.y >= firstRow && T.y <= lastRow)
            span(T.x, M.x, T.y, T.z, M.z);
    } else {
        // Clipping the bounds keeps a huge triangle from looping over rows outside the image. Row
        // M.y belongs to this half, and the lower loop starts one row further down.
        for (double y = std::max(T.y, firstRow); y <= std::min(M.y, lastRow); ++y) {
            // fa runs along the edge from T to M and fb along the one from T to B. With y values
            // 0, 4 and 8, row 2 gives fa = 0.5 and fb = 0.25.
            const float fa = float((y - T.y) / (M.y - T.y)), fb = float((y - T.y) / (B.y - T.y));
            span(T.x + (M.x - T.x) * fa + 0.5, T.x + (B.x - T.x) * fb + 0.5, y,
                 float(T.z + (M.z - T.z) * fa), float(T.z + (B.z - T.z) * fb));
        }
    }
    // With a flat bottom, row M.y is already drawn and the divisor B.y - M.y below would be zero.
    if (M.y == B.y)
        return;
    for (double y = std::max(M.y + 1, firstRow); y <= std::min(B.y, lastRow); ++y) {
        const float fc = float((y - M.y) / (B.y - M.y)), fb = float((y - T.y) / (B.y - T.y));
        span(M.x + (B.x - M.x) * fc + 0.5, T.x + (B.x - T.x) * fb + 0.5, y,
             float(M.z + (B.z - M.z) * fc), float(T.z + (B.z - T.z) * fb));
    }
}

template <bool Halftone>
void TDrv3D::Span(int x1, int x2, int y, float z1, float z2, COLORREF colour)
{
    if (!zbuffer_ || !RowAllowed(y) || y < 0 || y >= height_)
        return;
    if (bitsPerPixel_ != 8 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32)
        return;
    int start = x1, end = x2;
    float zs = z1, ze = z2;
    // The ends may come in either order, and the depths are swapped with them: x1 = 10, x2 = 4
    // starts at 4 with z2.
    if (!(x1 < x2))
        start = x2, end = x1, zs = z2, ze = z1;
    // Past this test at least one pixel remains after clipping, so n is 1 or more and can be
    // divided by.
    if (start >= width_ || end < 0)
        return;
    start = std::max(start, 0);
    end = std::min(end, width_ - 1);
    const int n = end - start + 1;
    const float step = float((ze - zs) / n);
    float* cells = zbuffer_->Data() + std::size_t(y) * std::size_t(width_);
    BYTE* row = RowOf(y);
    int x = start;
    float depth = zs;
    // Halftone keeps the pixels whose x + y is odd, so the checkerboard matches between rows and
    // neighbouring triangles. With start = 4 and y = 2 the first pixel is x = 5, and the depth
    // moves along one step.
    if (Halftone && ((start + y) & 1) == 0) {
        ++x;
        depth += step;
    }
    switch (bitsPerPixel_) {
    case 8: return SpanPixels<Halftone, 1>(cells, row, x, end, depth, step, colour);
    case 24: return SpanPixels<Halftone, 3>(cells, row, x, end, depth, step, colour);
    default: return SpanPixels<Halftone, 4>(cells, row, x, end, depth, step, colour);
    }
}

template <bool Halftone, int Bytes>
void TDrv3D::SpanPixels(float* cells, BYTE* row, int x, int end, float depth, float step, COLORREF colour)
{
    const int stride = Halftone ? 2 : 1;
    for (; x <= end; x += stride) {
        if (depth >= cells[x]) {
            cells[x] = depth;
            PutPixel<Bytes>(row + std::size_t(x) * Bytes, colour);
        }
        // The depth advances whether or not the pixel passed; in halftone the second addition
        // accounts for the pixel left out.
        depth += step;
        if (Halftone)
            depth += step;
    }
}

void TDrv3D::FillSpan(int x1, int x2, int y, float z1, float z2, COLORREF colour)
{
    // The pattern is fixed by the call, so halftone_ is neither read nor changed.
    Span<false>(x1, x2, y, z1, z2, colour);
}

void TDrv3D::FillSpanHalftone(int x1, int x2, int y, float z1, float z2, COLORREF colour)
{
    Span<true>(x1, x2, y, z1, z2, colour);
}

// ---- Shading -------------------------------------------------------------

COLORREF TDrv3D::ShadeColor(double value) const
{
    if (!palette)
        return 0;
    return trueColor_ ? palette->GetColor(value) : palette->GetPaletteIndex(value);
}

namespace {

// cos^2 of the angle between the normal of (p1, p2, p3) and L; negative when
// the triangle has no normal.
double CosSquared(const DPOINT3& p1, const DPOINT3& p2, const DPOINT3& p3, const DPOINT3& L)
{
    const DPOINT3 n = Cross(p2 - p1, p3 - p2);
    const double nn = Dot(n, n);
    // Repeated or collinear vertices give a cross product of zero length. The negated test catches
    // NaN as well.
    if (!(nn >= FLT_MIN))
        return -1;
    const double nl = Dot(n, L);
    // Squaring drops the sign, so both sides of a triangle and either vertex order shade alike,
    // and no square root is needed.
    return nl * nl / nn;
}

}  // namespace

COLORREF TDrv3D::ShadeByLight(const DPOINT3& p1, const DPOINT3& p2, const DPOINT3& p3)
{
    const double c = CosSquared(p1, p2, p3, L_);
    visible_ = c >= 0;
    // Squaring c again gives cos^4, a steeper falloff than in ShadeByHeight: at 60 degrees c is
    // 0.25 and the value passed on is 0.0625.
    return visible_ ? ShadeColor(c * c) : 0;
}

COLORREF TDrv3D::ShadeByHeight(const DPOINT3& p1, const DPOINT3& p2, const DPOINT3& p3)
{
    if (heightColoring_) {
        visible_ = 1;
        // The mean height is mapped linearly: 2, 4 and 6 in a range of 0 to 10 give 0.4. An empty
        // range makes this infinite or NaN, and the next test replaces it with 0.
        double value = ((p1.z + p2.z + p3.z) / 3 - heightMin_) / (heightMax_ - heightMin_);
        if (heightMax_ == heightMin_ || !Finite(value))
            value = 0;
        return ShadeColor(value);
    }
    const double c = CosSquared(p1, p2, p3, L_);
    visible_ = c >= 0;
    return visible_ ? ShadeColor(c) : 0;
}

void TDrv3D::FillProjected(const Projected& a, const Projected& b, const Projected& c, COLORREF colour)
{
    FillTriangle(a.x, a.y, b.x, b.y, c.x, c.y, a.z, b.z, c.z, colour);
}

void TDrv3D::FillTriangleScene(DPOINT3 a, DPOINT3 b, DPOINT3 c)
{
    a = scene_->Apply(a), b = scene_->Apply(b), c = scene_->Apply(c);
    const COLORREF colour = halftone_ ? ShadeByLight(a, b, c) : ShadeByHeight(a, b, c);
    // Colour 0 is also a valid result, so only visible_ tells whether the triangle can be drawn.
    if (!visible_)
        return;
    const TProector& p = projector_;
    FillTriangle(p.ImageX(a), p.ImageY(a), p.ImageX(b), p.ImageY(b), p.ImageX(c), p.ImageY(c),
                 float(Dot(L_, a)), float(Dot(L_, b)), float(Dot(L_, c)), colour);
}

void TDrv3D::FillTriangle3D(DPOINT3 a, DPOINT3 b, DPOINT3 c, int halftone)
{
    // The mode persists and also governs later FillTriangleScene and FillTriangle calls.
    halftone_ = halftone;
    FillTriangleScene(model_.Apply(a), model_.Apply(b), model_.Apply(c));
}

template <class Func>
void TDrv3D::Surface(const Func& at, int nu, int nv, int halftone)
{
    halftone_ = halftone;
    // Combining the rotators once saves a second rotation for each sample.
    const TRotator local = TRotator::Combine(model_, *scene_);
    auto eval = [&](double u, double v) {
        Projected p;
        p.q = local.Apply(at(u, v));
        p.x = projector_.ImageX(p.q);
        p.y = projector_.ImageY(p.q);
        p.z = float(Dot(L_, p.q));
        return p;
    };
    auto shade = [&](const Projected& a, const Projected& b, const Projected& c) {
        return halftone_ ? ShadeByLight(a.q, b.q, c.q) : ShadeByHeight(a.q, b.q, c.q);
    };
    const double du = 1.0 / nu, dv = 1.0 / nv;
    for (int i = 0; i < nu; ++i) {
        const double u = i * du;
        // Only the first cell of a strip evaluates four corners; the others reuse two. nv = 10
        // takes 4 + 9 * 2 = 22 evaluations per strip instead of 40.
        Projected p00 = eval(u, 0), p10 = eval(u + du, 0), p11 = eval(u + du, dv), p01 = eval(u, dv);
        // The colour and visibility found for p00, p10, p11 serve both triangles of the cell.
        COLORREF colour = shade(p00, p10, p11);
        if (visible_) {
            FillProjected(p10, p00, p11, colour);
            FillProjected(p11, p00, p01, colour);
        }
        for (int j = 1; j < nv; ++j) {
            const double v = j * dv;
            // The far edge of the last cell becomes the near edge of this one, so it must be
            // copied before p11 and p01 are overwritten.
            p00 = p01, p10 = p11;
            p11 = eval(u + du, v + dv);
            p01 = eval(u, v + dv);
            colour = shade(p00, p10, p11);
            if (visible_) {
                FillProjected(p00, p10, p11, colour);
                FillProjected(p00, p11, p01, colour);
            }
        }
    }
}

void TDrv3D::DrawSurface(TSurfaceFunc func, int nu, int nv, int halftone)
{
    // Wraps the pointer-argument callback as one returning a point, so both overloads share
    // Surface.
    Surface([&](double u, double v) { return Sample(func, u, v); }, nu, nv, halftone);
}

void TDrv3D::DrawSurface(TSurfacePointFunc func, int nu, int nv, int halftone)
{
    Surface([&](double u, double v) { return func(u, v); }, nu, nv, halftone);
}
