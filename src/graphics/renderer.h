#pragma once
// TDrv3D: the software 3D renderer. A DIB with a projector, three rotators
// (scene, identity for the Fixed calls, model) and a float depth buffer of
// the image's size; points, lines, triangles, spans and parametric surfaces
// are depth-tested and written straight into the pixel memory.
//
// Pipeline of a point: model rotator (the 3D, iso-line and surface calls),
// scene rotator, projection, truncation toward zero to a pixel, depth test
// (a larger depth is nearer; equal depth: the later drawing wins).
// A point, line end or vertex whose image coordinate or depth is not finite
// drops its whole primitive; every loop runs only over the image.

#include <functional>

#include "graphics/dib.h"
#include "graphics/palette.h"
#include "graphics/transform3d.h"

// A block of columns x rows floats. The block stays where it is for its
// whole life, so the pointer is valid whether or not it is locked; Lock and
// Unlock keep the lock count of the program's movable-memory interface.
template <class T>
class GlbMem {
public:
    GlbMem(int columns, int rows);
    ~GlbMem();
    GlbMem(const GlbMem&) = delete;
    GlbMem& operator=(const GlbMem&) = delete;

    bool Valid() const { return data_ != nullptr; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    T* Lock();
    // Unlocks completely.
    void Unlock();
    int LockCount() const { return locks_; }
    T* Data() const { return data_; }

private:
    int columns_, rows_;
    HGLOBAL handle_ = nullptr;
    T* data_ = nullptr;
    int locks_ = 0;
};

// A surface point for parameters u, v in [0, 1], in model coordinates.
using TSurfaceFunc = void (*)(double u, double v, double* x, double* y, double* z);
using TSurfacePointFunc = DPOINT3 (*)(double u, double v);

class TDrv3D : public TODib {
public:
    // A 24-bit image.
    TDrv3D(int width, int height);
    // A palette-index image of 2, 16 or 256 colours (DIB_PAL_COLORS).
    TDrv3D(int width, int height, int colours);
    ~TDrv3D();

    TOPalette* palette = nullptr;  // the shading's colours, set by the owner

    void LockZBuffer();
    void UnlockZBuffer();
    // The depth buffer (null when it could not be had).
    const GlbMem<float>* ZBuffer() const { return zbuffer_; }
    const float* ZData() const { return zbuffer_ ? zbuffer_->Data() : nullptr; }

    void Clear(COLORREF colour);
    void SetViewAngles(double a, double b);
    void SetViewport(double cx, double cy) { projector_.SetOffset(cx, cy); }
    const TProector& Projector() const { return projector_; }
    void ResetScene(DANGLE3 angles, DSHIFT3 shift);
    // The scene rotator itself, for callers that compose view transforms.
    const TRotator& SceneRotator() const { return sceneRotator_; }
    void SetSceneRotator(const TRotator& rotator) { sceneRotator_ = rotator; }
    void ResetModelRotator(DANGLE3 angles, DSHIFT3 shift);
    void SetInterlace(int mode) { interlace_ = mode; }
    void SetHeightColoring(double minimum, double maximum);

    void DrawPoint(DPOINT3 p, COLORREF colour);
    void DrawPoint3D(DPOINT3 p, COLORREF colour) { DrawPoint(model_.Apply(p), colour); }
    void MoveTo3D(DPOINT3 p);
    void LineTo3D(DPOINT3 p, COLORREF colour);
    void DrawLine3D(DPOINT3 from, DPOINT3 to, COLORREF colour);
    void DrawPointFixed(DPOINT3 p, COLORREF colour);
    void MoveTo3DFixed(DPOINT3 p);
    void LineTo3DFixed(DPOINT3 p, COLORREF colour);
    DPOINT3 CurrentPoint() const { return current_; }
    void DrawIsoLineV(TSurfaceFunc func, double v, COLORREF colour, int n);
    void DrawIsoLineU(TSurfaceFunc func, double u, COLORREF colour, int n);
    void DrawIsoLineV(TSurfacePointFunc func, double v, COLORREF colour, int n);
    void DrawIsoLineU(TSurfacePointFunc func, double u, COLORREF colour, int n);

    void FillTriangle(double x1, double y1, double x2, double y2, double x3, double y3, float z1, float z2,
                      float z3, COLORREF colour);
    void FillSpan(int x1, int x2, int y, float z1, float z2, COLORREF colour);
    void FillSpanHalftone(int x1, int x2, int y, float z1, float z2, COLORREF colour);
    void FillTriangleScene(DPOINT3 a, DPOINT3 b, DPOINT3 c);
    void FillTriangle3D(DPOINT3 a, DPOINT3 b, DPOINT3 c, int halftone);
    void DrawSurface(TSurfaceFunc func, int nu, int nv, int halftone);
    void DrawSurface(TSurfacePointFunc func, int nu, int nv, int halftone);
    COLORREF ShadeByLight(const DPOINT3& p1, const DPOINT3& p2, const DPOINT3& p3);
    COLORREF ShadeByHeight(const DPOINT3& p1, const DPOINT3& p2, const DPOINT3& p3);
    bool Visible() const { return visible_ != 0; }

    // Tests only: sees every FillTriangle call's image coordinates.
    static void SetTriangleObserverForTests(std::function<void(const double (&xy)[6])> observer);

private:
    struct Projected;
    void Init();
    bool RowAllowed(long long y) const;
    // Pixel of scene point q; false when not finite.
    bool PixelOf(const DPOINT3& q, int& x, int& y) const;
    bool TestDepth(int x, int y, float depth);
    template <class Func> void IsoLine(const Func& at, COLORREF colour, int n);
    template <class Func> void Surface(const Func& at, int nu, int nv, int halftone);
    template <bool Halftone> void Span(int x1, int x2, int y, float z1, float z2, COLORREF colour);
    template <bool Halftone, int Bytes>
    static void SpanPixels(float* cells, BYTE* row, int x, int end, float depth, float step, COLORREF colour);
    void LineSteps(long long dx, long long dy, float z0, float z1, COLORREF colour);
    template <int Bytes> void LineStepsOf(long long dx, long long dy, float z0, float z1, COLORREF colour);
    COLORREF ShadeColor(double value) const;
    void FillProjected(const Projected& a, const Projected& b, const Projected& c, COLORREF colour);

    int trueColor_ = 0;
    TProector projector_;
    TRotator sceneRotator_, secondRotator_, model_;
    TRotator* scene_ = &sceneRotator_;
    int halftone_ = 0;
    GlbMem<float>* zbuffer_ = nullptr;
    DPOINT3 L_;
    DPOINT3 currentScene_;
    int imageX_ = 0, imageY_ = 0;
    bool currentDrawable_ = true;
    DPOINT3 current_;
    int visible_ = 0;
    int heightColoring_ = 0;
    double heightMin_ = 0, heightMax_ = 0;
    int interlace_ = 0;
};
