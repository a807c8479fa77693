#pragma once
// The 3D view of a viewer. TViewDrawing is its drawing part on a renderer
// alone (headless): a view scale by which every length handed to the
// renderer or to the body painters is multiplied, the view, scene and model
// transforms, lines in a standard colour and the three body painters.
// TOptic3DV is the window: a 3D paint window over its renderer that shows
// the picture, repaints the floating tool windows over it, draws the axes
// overlay and lets the right button choose the background of every 3D view.

#include "graphics/paint3d.h"
#include "viewer3d/scene.h"

// The background of all 3D views, RGB(0, 0, 90) at start.
extern COLORREF ViewBackgroundColor;
COLORREF GetViewBackgroundColor();

class TViewDrawing : public TSceneView {
public:
    explicit TViewDrawing(TDrv3D* renderer = nullptr) : renderer_(renderer) {}

    virtual TDrv3D* Renderer() const { return renderer_; }
    double Scale() const { return scale_; }
    int AxesShown() const { return axesShown_; }
    void SetAxesShown(int on) { axesShown_ = on; }
    COLORREF ElementColor() const { return elementColor_; }

    void SetScale(double scale) { scale_ = scale; }
    void SetViewport(double x, double y);
    void SetSceneTransform(DANGLE3 angles, DSHIFT3 shift);
    const TRotator& ViewTransform() const;

    void BeginDraw() override;
    void EndDraw(int show) override;
    void ShowImage() override {}
    void InvalidateView() override {}
    void PaintOverlay() override {}
    void SetModelTransform(DANGLE3 angles, DSHIFT3 shift) override;
    void SetViewMatrix(DANGLE3 angles, DSHIFT3 shift) override;
    void SetInterlace(int mode) override;
    void SetSectionAngles(double fi1, double fi2) override;
    void DrawRoundElement(double R1, double e1, double D1, double d1, double c1, double c1in, int q1, double R2,
                          double e2, double D2, double d2, double c2, double c2in, int q2, double T,
                          int n) override;
    void DrawRectElement(double R1, double Wx, double Wy, double wx, double wy, int q1, double R2, int q2,
                         double T, int n) override;
    void DrawPrism(double a, double b, double L, double gamma) override;
    void SetElementColor(int n) override;
    void MoveTo(double x, double y, double z) override;
    void LineTo(double x, double y, double z) override;

    // Standard colour n of the element palette in the renderer's form (RGB
    // on a true-colour image, else a palette index).
    COLORREF StandardColorOf(int n) const;
    // The renderer cleared to the view background.
    void ClearToBackground();

private:
    DSHIFT3 Scaled(DSHIFT3 s) const { return DSHIFT3(s.x * scale_, s.y * scale_, s.z * scale_); }
    TDrv3D* renderer_;
    double scale_ = 1.0;
    int axesShown_ = 0;
    COLORREF elementColor_ = 0;
};

// Centres the scene's bodies on the origin and fits them (and the rays
// unless withoutRays) into a picture of width x height: the view's scale
// and screen origin change.
void FitSceneToView(const TViewerScene& scene, TViewDrawing& view, int width, int height, int withoutRays,
                    double stereoCoefficient);

class TOptic3DV : public TPaint3D, public TViewDrawing {
public:
    TOptic3DV(TWindow* parent, const char* title, int x, int y, int width, int height, int imageWidth,
              int imageHeight, DWORD style);

    const char* GetClassName() override { return "Optic3DV"; }
    void SetupWindow() override;
    TDrv3D* Renderer() const override { return Image(); }

    void BeginDraw() override { TPaint3D::BeginDraw(); }
    void EndDraw(int show) override;
    void ShowImage() override { TPaint3D::ShowImage(); }
    void InvalidateView() override { Invalidate(false); }
    void PaintOverlay() override;
    void RealizeElementPalette(int invalidateOnly);

    // What a right click does after the colour dialog (the current viewer
    // redraws); set by the viewer frame.
    static void (*BackgroundChosen)();

protected:
    void EvPaint();
    void EvRButtonDown(UINT modKeys, const TPoint& point);

    DECLARE_RESPONSE_TABLE(TOptic3DV);
};
