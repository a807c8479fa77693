/*
 * Measures the canvas's scale and zooms the document's view until it matches a typed one. Apply
 * reads the field, compares it with PresentScale and hands the ratio to ZoomViewBy, which changes
 * only the document's limits; redrawing the canvas then carries them over to the next measurement.
 */
#include "editor/scale_dialog.h"

#include <cmath>

#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "editor/palettes.h"
#include "ui/bound_fields.h"

namespace {

constexpr int ScaleField = 102;
constexpr int ApplyButton = 10205;
// The Zoom palette, when it exists; the dialog opens below it.
TWindow* ZoomPaletteWindow(TOpticalEditor& editor) { return editor.ToolState.ZoomPalette; }

}  // namespace

// At 96 dpi a pixel counts as 25.4 / 96 * 1.35 = 0.3571875 mm, so 714.375 mm of world over 1000
// pixels gives N = 2.
float ScaleOfView(float dpi, double worldWidth, int plotWidth)
{
    if (plotWidth == 0 || dpi <= 0)
        return 0;
    const float m = 25.4f / dpi * 1.35f;
    const float w = float(worldWidth) / float(plotWidth);
    return w / m;
}

float UsableScale(float typed) { return std::isfinite(typed) && typed > 0 ? typed : 1.0f; }

void ZoomViewBy(TSystemImage& document, double g)
{
    if (!std::isfinite(g) || g <= 0)
        return;
    // Half the growth goes to each side: limits 0 and 100 with g = 1.2 become -10 and 110. The
    // amount is computed before either limit changes.
    const double halfX = (document.Xmax - document.Xmin) * (g - 1) * 0.5;
    document.Xmin -= halfX;
    document.Xmax += halfX;
    const double halfY = (document.Ymax - document.Ymin) * (g - 1) * 0.5;
    document.Ymin -= halfY;
    document.Ymax += halfY;
}

DEFINE_RESPONSE_TABLE1(TScaleSystemDlg, TColorDlg)
    EV_COMMAND(ApplyButton, Apply), EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;

TScaleSystemDlg::TScaleSystemDlg(TOpticalEditor* editor)
    : TColorDlg(editor, "ScaleSystemDlg"), Fields(std::make_unique<TMultiEdit>(this)), Editor(editor)
{
    Fields->AddField(ScaleField, &Scale, 'f', "%g");
}

TScaleSystemDlg::~TScaleSystemDlg() = default;

void TScaleSystemDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    Fields->SetColors(RGB(0, 0, 192), RGB(0, 0, 0));
    ShowScale();
    SetChildrenFont(GetHandle());
    if (TWindow* palette = ZoomPaletteWindow(*Editor)) {
        const TRect under = palette->GetWindowRect(), own = GetWindowRect();
        // Aligns the dialog's right edge with the palette's and keeps its own size.
        MoveWindow(under.right - own.Width(), under.bottom, own.Width(), own.Height(), true);
    }
}

float TScaleSystemDlg::PresentScale() const
{
    const TEditGraph& canvas = *Editor->Canvas;
    const TWorldWindow world = canvas.GetWorldWindow();
    return ScaleOfView(float(canvas.PixelsPerInch()), world.xmax - world.xmin, canvas.GetPlotSize().cx);
}

void TScaleSystemDlg::ShowScale()
{
    Scale = PresentScale();
    Fields->TransferToControls();
}

void TScaleSystemDlg::Apply()
{
    Fields->TransferFromControls();
    Scale = UsableScale(Scale);
    TSystemImage& document = Editor->Document;
    // A second pass mends what the first one's refit of the view left over.
    for (int pass = 0; pass < 2; ++pass) {
        // Measured anew in each pass. With 3 typed over a present 2 the factor is 1.5; if the
        // refit leaves 2.9, the second pass zooms by 3 / 2.9. A zero scale, as from a zero plot
        // width, ends the work before the division.
        const float present = PresentScale();
        if (!std::isfinite(present) || present <= 0)
            return;
        ZoomViewBy(document, double(Scale / present));
        Editor->Canvas->UpdateScrollBars();
        // PresentScale reads the canvas, not the document, so the new limits must be drawn before
        // the next pass.
        Editor->Canvas->Draw(document, EditorWhite, EditorWhite, EditorBlue, 1);
        Editor->GetTitle();
    }
}

void TScaleSystemDlg::CmOk()
{
    Apply();
    TColorDlg::CmOk();
}
