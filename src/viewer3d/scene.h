#pragma once
// The scene of a 3D viewer: element records (one per solid body) and ray
// records (one per polyline) of 32-bit floats, the placement copied into the
// next element record, the section angles of each body, and the painting of
// the records through a drawing target (the 3D view, or a renderer alone).
//
// Element record: [0] kind (10000 round, 10100 rectangular, 10700 prism),
// [1..3] placement angles (radians), [4..6] placement shift (mm), [7..9] and
// [10..12] the lower and upper corner of the body's box in its own frame,
// then the body's values (kRound..., kRect..., kPrism... below).
// Ray record: [0] point count N, [1] standard colour, then N points x, y, z.

#include <cstdint>
#include <vector>

#include "core/dpoint.h"
#include "core/rotator.h"
#include "graphics/transform3d.h"

enum TElementKind { RoundElementKind = 10000, RectElementKind = 10100, PrismKind = 10700 };
enum { RoundRecordSize = 28, RectRecordSize = 30, PrismRecordSize = 20 };

// What the scene painting draws through.
class TSceneView {
public:
    virtual ~TSceneView() = default;
    virtual void BeginDraw() = 0;
    virtual void EndDraw(int show) = 0;
    // The picture so far copied to the screen.
    virtual void ShowImage() = 0;
    // The window invalidated without erasing.
    virtual void InvalidateView() = 0;
    virtual void PaintOverlay() = 0;
    virtual void SetModelTransform(DANGLE3 angles, DSHIFT3 shift) = 0;
    // Composed after the current view transform.
    virtual void SetViewMatrix(DANGLE3 angles, DSHIFT3 shift) = 0;
    virtual void SetInterlace(int mode) = 0;
    // The section angles (radians) of the round bodies that follow.
    virtual void SetSectionAngles(double fi1, double fi2) = 0;
    virtual void DrawRoundElement(double R1, double e1, double D1, double d1, double c1, double c1in, int q1,
                                  double R2, double e2, double D2, double d2, double c2, double c2in, int q2,
                                  double T, int n) = 0;
    virtual void DrawRectElement(double R1, double Wx, double Wy, double wx, double wy, int q1, double R2, int q2,
                                 double T, int n) = 0;
    virtual void DrawPrism(double a, double b, double L, double gamma) = 0;
    // Standard colour n of the element palette for the following lines.
    virtual void SetElementColor(int n) = 0;
    virtual void MoveTo(double x, double y, double z) = 0;
    virtual void LineTo(double x, double y, double z) = 0;
};

struct TSectionEntry {
    char Name[20] = {};
    std::int32_t Fi1 = 0, Fi2 = 0;  // degrees
};

// Stereo pairs: each body (and the rays) drawn into the odd rows, then, the
// view turned by Rotation about z, into the even rows.
struct TStereoPainting {
    int On = 0;
    double Rotation = 0;  // radians
};

// Sag at the rim of diameter A of a face of radius R and eccentricity e,
// on the conic written about its focus. Where that form has no value (1 + e
// is 0, or an arcsine argument above 1) it is the sphere's sag, the rim
// clamped to the hemisphere, and fits is cleared.
double FocalSag(double R, double e, double A, bool& fits);

class TViewerScene {
public:
    TViewerScene();

    void SetPlacement(DANGLE3 angles, DSHIFT3 shift);
    int AddRoundElement(double R1, double D1, double d1, double bevel1, double innerBevel1, int kind1, double R2,
                        double D2, double d2, double bevel2, double innerBevel2, int kind2, double T, double e1,
                        double e2);
    int AddRectElement(double R1, double Wx1, double Wy1, double wx1, double wy1, double bevel1, double innerBevel1,
                       int kind1, double R2, double Wx2, double Wy2, double wx2, double wy2, double bevel2,
                       double innerBevel2, int kind2, double T);
    int AddPrism(double a, double b, double L, double gamma, int r1, int r2, int r3);
    int AddRays(const std::vector<DPOINT3>& points, int colour);
    void ClearObjects();
    void ClearRays();

    int ElementCount() const { return int(elements_.size()); }
    int RayCount() const { return int(rays_.size()); }
    const std::vector<float>& ElementRecord(int i) const { return elements_[i]; }
    const std::vector<float>& RayRecord(int i) const { return rays_[i]; }
    // False for a record whose box the focal form could not give: the fit
    // leaves it out.
    bool Fitted(int i) const { return fitted_[i] != 0; }
    // One entry per element record of the first painting, kept for the
    // scene's life; empty before it.
    std::vector<TSectionEntry>& Sections() { return sections_; }

    // Every element record painted (the section table made first when
    // there is none); showEach shows the picture after each body.
    void PaintElements(TSceneView& view, int meshDensity, int showEach, const TStereoPainting& stereo);
    // The ray records painted over the picture.
    void PaintRays(TSceneView& view, int showEach, const TStereoPainting& stereo);
    void DrawRays(TSceneView& view, int showEach);

    // The centring shift (mm) of the fit: the box of the records' corners
    // through their placement and the view transform (its shift in drawing
    // units, scale the view's) centred on the origin; stereoOffset moves x.
    DSHIFT3 CentringShift(const TRotator& view, double scale, double stereoCoefficient) const;
    // Scale and screen origin that fit the projected boxes (and the rays
    // unless withoutRays) into an image of width x height.
    struct TFit {
        double scale, originX, originY;
    };
    TFit FitScale(const TRotator& view, double scale, const TProector& projector, int width, int height,
                  int withoutRays) const;

private:
    int AddElement(std::vector<float> record, bool fitted);
    void PaintElement(TSceneView& view, const std::vector<float>& r, int meshDensity) const;

    std::vector<std::vector<float>> elements_, rays_;
    std::vector<char> fitted_;
    std::vector<TSectionEntry> sections_;
    DANGLE3 placementAngles_{};
    DSHIFT3 placementShift_{};
};
