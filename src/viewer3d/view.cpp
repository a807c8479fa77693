/*
 * Carries out the scene's drawing calls on the 3D renderer and adds the window that shows the
 * result. TViewDrawing takes lengths in millimetres, multiplies them by its scale and passes them
 * to the renderer, which holds the model and scene transforms. FitSceneToView changes that
 * transform, the scale and the viewport so that a scene fills an image. TOptic3DV supplies the
 * window side: painting, the axes on top, the palette and the choice of background colour.
 */
#include "viewer3d/view.h"

#include "graphics/axes.h"
#include "graphics/element_palette.h"
#include "graphics/trunc.h"
#include "platform/commdlg/colordialog.h"
#include "platform/gdi/gdi.h"
#include "viewer3d/bodies.h"

// One colour shared by all views. ClearToBackground reads it afresh, so a change shows at the next
// clearing.
COLORREF ViewBackgroundColor = RGB(0, 0, 90);

COLORREF GetViewBackgroundColor() { return ViewBackgroundColor; }

void TViewDrawing::SetViewport(double x, double y) { Renderer()->SetViewport(x, y); }

void TViewDrawing::SetSceneTransform(DANGLE3 angles, DSHIFT3 shift) { Renderer()->ResetScene(angles, Scaled(shift)); }

const TRotator& TViewDrawing::ViewTransform() const { return Renderer()->SceneRotator(); }

// Each call needs a matching EndDraw, which releases the depth buffer again.
void TViewDrawing::BeginDraw() { Renderer()->LockZBuffer(); }

void TViewDrawing::EndDraw(int) { Renderer()->UnlockZBuffer(); }

void TViewDrawing::SetModelTransform(DANGLE3 angles, DSHIFT3 shift)
{
    Renderer()->ResetModelRotator(angles, Scaled(shift));
}

// Adds to the scene transform, unlike SetSceneTransform, which replaces it. The stereo pair and
// the centring both rely on this.
void TViewDrawing::SetViewMatrix(DANGLE3 angles, DSHIFT3 shift)
{
    TDrv3D* drv = Renderer();
    drv->SetSceneRotator(TRotator::Combine(drv->SceneRotator(), TRotator(angles, Scaled(shift))));
}

void TViewDrawing::SetInterlace(int mode) { Renderer()->SetInterlace(mode); }

// The angles stay in the shared body context until set again, so they must be given before each
// body that needs different ones.
void TViewDrawing::SetSectionAngles(double fi1, double fi2)
{
    BodyContext().SectionFi1 = fi1;
    BodyContext().SectionFi2 = fi2;
}

void TViewDrawing::DrawRoundElement(double R1, double e1, double D1, double d1, double c1, double c1in, int q1,
                                    double R2, double e2, double D2, double d2, double c2, double c2in, int q2,
                                    double T, int n)
{
    // Only lengths are scaled. Eccentricities, the face kinds and the mesh density n pass through
    // unchanged; at scale 2 a radius of 50 becomes 100.
    const double k = scale_;
    PaintBaseElement(Renderer(), R1 * k, e1, D1 * k, d1 * k, c1 * k, c1in * k, q1, R2 * k, e2, D2 * k, d2 * k,
                     c2 * k, c2in * k, q2, T * k, n);
}

void TViewDrawing::DrawRectElement(double R1, double Wx, double Wy, double wx, double wy, int q1, double R2, int q2,
                                   double T, int n)
{
    const double k = scale_;
    PaintBaseRectElement(Renderer(), R1 * k, Wx * k, Wy * k, wx * k, wy * k, q1, R2 * k, q2, T * k, n);
}

void TViewDrawing::DrawPrism(double a, double b, double L, double gamma)
{
    // The angle gamma is not a length and is not scaled.
    PaintPrism(Renderer(), a * scale_, b * scale_, L * scale_, gamma);
}

COLORREF TViewDrawing::StandardColorOf(int n) const
{
    const TOPalette& palette = ElementPalette();
    // A true-colour renderer gets the colour itself, a palette one an index into the element
    // palette.
    return Renderer()->IsTrueColor() ? palette.GetRampColor(n) : palette.ToPaletteIndex(unsigned(n));
}

// The colour is resolved now and kept for the LineTo calls that follow.
void TViewDrawing::SetElementColor(int n) { elementColor_ = StandardColorOf(n); }

void TViewDrawing::MoveTo(double x, double y, double z) { Renderer()->MoveTo3D({x * scale_, y * scale_, z * scale_}); }

void TViewDrawing::LineTo(double x, double y, double z)
{
    Renderer()->LineTo3D({x * scale_, y * scale_, z * scale_}, elementColor_);
}

void TViewDrawing::ClearToBackground()
{
    TDrv3D* drv = Renderer();
    const COLORREF background = GetViewBackgroundColor();
    drv->Clear(drv->IsTrueColor() ? background
                                  : PALETTEINDEX(GetNearestPaletteIndex(ElementPalette(), background)));
}

void FitSceneToView(const TViewerScene& scene, TViewDrawing& view, int width, int height, int withoutRays,
                    double stereoCoefficient)
{
    // Centring comes first, because FitScale measures the view transform as it stands after the
    // shift. Both steps use the old scale, the one in which the transform's shift is expressed, so
    // the new scale may only be set after them.
    view.SetViewMatrix(DANGLE3(), scene.CentringShift(view.ViewTransform(), view.Scale(), stereoCoefficient));
    const TViewerScene::TFit fit = scene.FitScale(view.ViewTransform(), view.Scale(), view.Renderer()->Projector(),
                                                  width, height, withoutRays);
    view.SetScale(fit.scale);
    view.SetViewport(fit.originX, fit.originY);
}

// ---- The window ----

void (*TOptic3DV::BackgroundChosen)() = nullptr;

DEFINE_RESPONSE_TABLE1(TOptic3DV, TPaint3D)
    EV_WM_PAINT,
    EV_WM_RBUTTONDOWN,
END_RESPONSE_TABLE;

TOptic3DV::TOptic3DV(TWindow* parent, const char* title, int x, int y, int width, int height, int imageWidth,
                     int imageHeight, DWORD style)
    : TPaint3D(parent, title, x, y, width, height, imageWidth, imageHeight, style, GetViewBackgroundColor(),
               &ElementPalette())
{
}

void TOptic3DV::SetupWindow()
{
    TPaint3D::SetupWindow();
    SetScale(1.0);
    SetElementColor(15);
    // The axes start hidden, so PaintOverlay returns at once until they are switched on.
    SetAxesShown(0);
}

void TOptic3DV::EndDraw(int show) { TPaint3D::EndDraw(show != 0); }

void TOptic3DV::EvPaint()
{
    TFastGraph::EvPaint();
    // Child windows are asked to repaint frame and content after the picture has been drawn; those
    // without a handle are passed over.
    for (TWindow* child : GetChildren())
        if (child->GetHandle()) {
            child->SendMessage(WM_NCPAINT, 0, 0);
            child->Invalidate(true);
        }
    PaintOverlay();
}

void TOptic3DV::PaintOverlay()
{
    // Nothing is drawn while the axes are off or before the window and its image exist.
    if (!AxesShown() || !GetHandle() || !Image())
        return;
    // The axes go straight to the window and not into the image, so they have to be drawn again
    // after each repaint.
    TClientDC dc(GetHandle());
    TPen pen(TColor(StandardColorOf(15)), 1, PS_INSIDEFRAME);
    TBrush brush(TColor(StandardColorOf(12)));
    dc.SelectObject(pen);
    dc.SelectObject(brush);
    TOFont font("MS Sans Serif", 10, 0, false);
    font.Create();
    font.Select(dc);
    dc.SetTextColor(TColor(StandardColorOf(15)));
    dc.SetBkColor(TColor(StandardColorOf(12)));
    const TProector& projector = Image()->Projector();
    auto pixel = [&](const DPOINT3& p) { return TPoint(TruncToInt(projector.ImageX(p)), TruncToInt(projector.ImageY(p))); };
    const TPoint origin = pixel({0, 0, 0});
    // The axis length is fixed and not multiplied by the scale, unlike the coordinates of bodies
    // and rays.
    const DPOINT3 ends[3] = {{70, 0, 0}, {0, 70, 0}, {0, 0, 70}};
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const TPoint end = pixel(ends[i]);
        dc.MoveTo(origin.x, origin.y);
        dc.LineTo(end.x, end.y);
        // A circle 20 pixels across is centred on the end of the axis, and the letter is offset to
        // sit inside it.
        dc.Ellipse(end.x - 10, end.y - 10, end.x + 10, end.y + 10);
        dc.TextOut(end.x - 4, end.y - 7, names[i]);
    }
    // Pen, brush and font are local objects and must be deselected before they are destroyed.
    dc.RestoreObjects();
}

void TOptic3DV::RealizeElementPalette(int invalidateOnly)
{
    // A nonzero argument skips the palette work and only asks for a repaint. Otherwise the palette
    // is realized first, since UpdateColors matches the pixels on screen to the palette then in
    // force.
    if (!invalidateOnly && GetHandle()) {
        TClientDC dc(GetHandle());
        dc.SelectObject(ElementPalette(), false);
        dc.RealizePalette();
        ::UpdateColors(dc);
    }
    Invalidate(false);
}

void TOptic3DV::EvRButtonDown(UINT, const TPoint&)
{
    // Static, so the custom colours last between openings of the dialog and are shared by all
    // viewers; they are filled with light grey once.
    static TColor custom[16];
    static bool made = false;
    if (!made) {
        for (TColor& c : custom)
            c = TColor(192, 192, 192);
        made = true;
    }
    TChooseColorDialog::TData data;
    // This flag makes the dialog open with the current background selected.
    data.Flags = CC_RGBINIT;
    data.Color = TColor(ViewBackgroundColor);
    data.CustColors = custom;
    TChooseColorDialog dialog(this, data);
    if (dialog.Execute() == IDOK)
        ViewBackgroundColor = data.Color;
    // The callback runs after Cancel as well as after OK, so it must cope with an unchanged
    // colour. Null means that nobody is listening.
    if (BackgroundChosen)
        BackgroundChosen();
}
