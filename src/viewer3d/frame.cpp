/*
 * Runs the viewer window: it wires tool bar, palettes and commands to changes of the 3D view and
 * repaints it. The zoom, turn, move and quality commands change their state first and then call
 * RedrawScene, which paints background, bodies and rays in that order; Redraw also fits the scene
 * beforehand. Palette buttons send their ids back to the viewer, which does the work. MoveStep
 * depends on the scale, so scale changes go through SetScale.
 */
#include "viewer3d/frame.h"

#include <cmath>

#include "platform/user/app.h"
#include "platform/user/cursor.h"
#include "platform/user/gadget.h"
#include "platform/user/menu.h"
#include "platform/user/resource.h"
#include "ui/control_bar.h"
#include "viewer3d/sections.h"

namespace {

// Settings give angles in degrees, while the view takes radians.
constexpr double kDegree = 3.14159265358979323846 / 180;

// A palette button: always enabled and up until the viewer says otherwise.
class TPaletteButton : public TButtonGadget {
public:
    using TButtonGadget::TButtonGadget;
    void CommandEnable() override {}
};

HINSTANCE Instance(TWindow& window)
{
    TModule* module = window.GetModule();
    return module ? module->GetHandle() : nullptr;
}

HBITMAP Glyph(TWindow& window, int id) { return LoadBitmap(Instance(window), MAKEINTRESOURCE(id)); }

}  // namespace

WaitCursor::WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

WaitCursor::~WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

// ---- Palettes ----

DEFINE_RESPONSE_TABLE1(TToolsWnd, TFloatingFrame)
    EV_WM_SETFOCUS,
    EV_WM_CLOSE,
    EV_COMMAND_AND_ID(803, CmButton), EV_COMMAND_AND_ID(804, CmButton), EV_COMMAND_AND_ID(805, CmButton),
    EV_COMMAND_AND_ID(806, CmButton), EV_COMMAND_AND_ID(807, CmButton), EV_COMMAND_AND_ID(808, CmButton),
    EV_COMMAND_AND_ID(809, CmButton), EV_COMMAND_AND_ID(810, CmButton), EV_COMMAND_AND_ID(811, CmButton),
    EV_COMMAND_AND_ID(812, CmButton), EV_COMMAND_AND_ID(813, CmButton), EV_COMMAND_AND_ID(814, CmButton),
END_RESPONSE_TABLE;

TToolsWnd::TToolsWnd(TWindow* parent, const char* title, TWindow* client, TOpticalViewer3D* viewer)
    : TFloatingFrame(parent, title, client, true, DefaultCaptionHeight, true), Viewer(viewer)
{
    Attr.X = Attr.Y = -1;  // no place of its own yet
}

// The frame takes the size of its buttons; without a place of its own it
// goes to the top right of the view.
void TToolsWnd::SetupWindow()
{
    TFloatingFrame::SetupWindow();
    auto* box = static_cast<TGadgetWindow*>(GetClientWindow());
    TSize want;
    box->GetDesiredSize(want);
    const TRect outer = GetWindowRect(), room = GetClientRect();
    // The difference between window and client is border and caption: a wanted 60 x 90 with 6 x 22
    // of those gives 66 x 112.
    SetWindowPos(nullptr, 0, 0, want.cx + outer.Width() - room.Width(), want.cy + outer.Height() - room.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (Attr.X >= 0 && Attr.Y >= 0)
        return;
    const TRect parent = GetParentO()->GetWindowRect();
    SetWindowPos(nullptr, parent.right - 90, parent.top + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TToolsWnd::CleanupWindow()
{
    // The place is read while the window still exists; SetupWindow then leaves a palette created
    // again where it was.
    const TRect r = GetWindowRect();
    Attr.X = r.left, Attr.Y = r.top;
    TFloatingFrame::CleanupWindow();
}

void TToolsWnd::EvClose()
{
    // The viewer drops its pointer and releases the button before the base class closes the
    // window, so it does not keep pointing at a closed palette.
    Viewer->PalettesClosed();
    TFloatingFrame::EvClose();
}

void TToolsWnd::EvSetFocus(HWND lost) { TFloatingFrame::EvSetFocus(lost); }

// Sent with the button's own id, so the viewer's response table handles it like a tool bar
// command.
void TToolsWnd::CmButton(UINT id) { Viewer->SendMessage(WM_COMMAND, WPARAM(id), 0); }

// ---- The viewer ----

TOpticalViewer3D* TOpticalViewer3D::Current = nullptr;

// Ids 803 to 808 share CmRotate and 809 to 814 share CmMove. These work out axis and direction
// from the distance to the first id, so the order of the ids must stay as it is.
DEFINE_RESPONSE_TABLE1(TOpticalViewer3D, TDecoratedFrame)
    EV_WM_SIZE,
    EV_WM_SETFOCUS,
    EV_WM_CLOSE,
    EV_COMMAND(800, CmFastDraftQuality), EV_COMMAND(801, CmDraftQuality), EV_COMMAND(802, CmFineQuality),
    EV_COMMAND_AND_ID(803, CmRotate), EV_COMMAND_AND_ID(804, CmRotate), EV_COMMAND_AND_ID(805, CmRotate),
    EV_COMMAND_AND_ID(806, CmRotate), EV_COMMAND_AND_ID(807, CmRotate), EV_COMMAND_AND_ID(808, CmRotate),
    EV_COMMAND_AND_ID(809, CmMove), EV_COMMAND_AND_ID(810, CmMove), EV_COMMAND_AND_ID(811, CmMove),
    EV_COMMAND_AND_ID(812, CmMove), EV_COMMAND_AND_ID(813, CmMove), EV_COMMAND_AND_ID(814, CmMove),
    EV_COMMAND(815, CmZoomIn), EV_COMMAND(816, CmZoomOut), EV_COMMAND(817, CmActualView),
    EV_COMMAND(820, CmRotateTools), EV_COMMAND(821, CmMoveTools), EV_COMMAND(822, CmAxes),
    EV_COMMAND(823, CmRays), EV_COMMAND(824, CmFitElements), EV_COMMAND(825, CmFitAll),
    EV_COMMAND(826, CmSections),
    EV_COMMAND(827, CmStereo), EV_COMMAND_ENABLE(827, CeStereo),
    EV_COMMAND(828, CmGlassesPhase), EV_COMMAND_ENABLE(828, CeGlassesPhase),
    EV_COMMAND(829, CmCreateAnimation), EV_COMMAND(830, CmPlayAnimation),
    EV_COMMAND_AND_ID(10000, CmAnimationKind), EV_COMMAND_AND_ID(10001, CmAnimationKind),
    EV_COMMAND_AND_ID(10002, CmAnimationKind),
END_RESPONSE_TABLE;

namespace {

// The base class needs its client before the viewer's members exist, so the settings are read here
// and once more in the constructor.
TOptic3DV* NewView(TSize imageSize)
{
    const TViewerSettings s = ReadViewerSettings(imageSize.cx, imageSize.cy);
    return new TOptic3DV(nullptr, "", 0, 0, s.ImageWidth, s.ImageHeight, s.ImageWidth, s.ImageHeight,
                         WS_CHILD | WS_VISIBLE);
}

}  // namespace

TOpticalViewer3D::TOpticalViewer3D(TWindow* parent, const char* title, TSize imageSize, TPoint position,
                                   TSize frameSize)
    : TDecoratedFrame(parent, title, NewView(imageSize))
{
    View = static_cast<TOptic3DV*>(GetClientWindow());
    const TViewerSettings s = ReadViewerSettings(imageSize.cx, imageSize.cy);
    ImageWidth = s.ImageWidth, ImageHeight = s.ImageHeight;
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    Attr.X = position.x, Attr.Y = position.y;
    Attr.W = frameSize.cx + 100, Attr.H = frameSize.cy + 100;
    BuildToolBar();
    StatusBar = new TStatusBar(this, TGadget::Recessed);
    Insert(*StatusBar, Bottom);
    LoadAcceleratorTable(TResId("Viewer3DKeys"));
    // The slot is static and captures nothing. It goes through Current, so a new background
    // repaints the latest viewer and does nothing once that is gone.
    TOptic3DV::BackgroundChosen = [] {
        if (Current) {
            WaitCursor wait;
            Current->SetBackground();
            Current->BuildScene(1);
            Current->PaintScene(Current->ShowRaysProgress);
        }
    };
    Current = this;
}

TOpticalViewer3D::~TOpticalViewer3D()
{
    // A newer viewer may have taken the slot, which must then stay.
    if (Current == this)
        Current = nullptr;
}

void TOpticalViewer3D::BuildToolBar()
{
    ToolBar = new TOControlBar(this, TGadgetWindow::Horizontal);
    ToolBar->EnableHints(false);
    ToolBar->SetHintBaseId(0);
    ToolBar->SetHintColors(TColor(255, 255, 63), TColor(127, 127, 127));
    const int groups[][3] = {{800, 801, 802}, {815, 816, 817}, {820, 821, 822}, {823, 824, 825}, {827, 828, 0},
                             {829, 830, 0}};
    for (const auto& group : groups) {
        if (&group != &groups[0])
            ToolBar->Insert(*new TSeparatorGadget(6));
        for (const int id : group) {
            if (!id)
                continue;
            const bool quality = id >= 800 && id <= 802;
            // Normal quality and visible rays start pressed, matching what SetupWindow sets.
            const bool down = id == 801 || id == 823;
            auto* button = new TButtonGadget(Glyph(*this, id), id,
                                             quality ? TButtonGadget::Exclusive : TButtonGadget::Command, true,
                                             down ? TButtonGadget::Down : TButtonGadget::Up);
            ToolBar->Insert(*button);
            TButtonGadget** field = id == 820 ? &RotateButton : id == 821 ? &MoveButton : id == 822 ? &AxesButton
                                  : id == 823 ? &RaysButton : id == 827 ? &StereoButton : nullptr;
            if (field)
                *field = button;
        }
    }
    Insert(*ToolBar, Top);
}

void TOpticalViewer3D::SetupWindow()
{
    TDecoratedFrame::SetupWindow();
    View->SetSceneTransform(DANGLE3(), DSHIFT3());
    SetOrigin(ImageWidth * 0.5, ImageHeight * 0.5);
    SetPlacement(DANGLE3(), DSHIFT3());
    ZoomCount = 0;
    Stereo.StereoOn = 0;
    const TViewerSettings s = ReadViewerSettings(ImageWidth, ImageHeight);
    BaseMeshDensity = MeshDensity = s.Quality;
    RotationStep = s.RotationStep * kDegree;
    InitialRotation = DANGLE3(s.InitialX * kDegree, s.InitialY * kDegree, s.InitialZ * kDegree);
    BaseMoveStep = MoveStep = 0.1 * ImageWidth;
    ShowProgress = 1, ShowRaysProgress = 0, RaysShown = 1;
    ApplyViewTransform(InitialRotation, DSHIFT3());
    // With false, GetSystemMenu returns this window's own copy, so the added entry does not appear
    // in other windows.
    HMENU system = ::GetSystemMenu(GetHandle(), false);
    AppendMenu(system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(system, MF_STRING, CmSectionsId, plat::LoadStringText(Instance(*this), CmSectionsId).c_str());
}

void TOpticalViewer3D::SetScale(double scale)
{
    View->SetScale(scale);
    // Dividing by the scale keeps a move equally long on screen: a base step of 55 becomes 11 at
    // scale 5. The scale must not be zero.
    MoveStep = BaseMoveStep / scale;
}

void TOpticalViewer3D::SetOrigin(double x, double y) { View->SetViewport(x, y); }

void TOpticalViewer3D::ApplyViewTransform(DANGLE3 angles, DSHIFT3 shift) { View->SetViewMatrix(angles, shift); }

void TOpticalViewer3D::FitToWindow(int withoutRays)
{
    FitSceneToView(*this, *View, ImageWidth, ImageHeight, withoutRays, Stereo.StereoOn ? Stereo.CoefStereoTrans : 0);
    // The fit works on the view itself; passing the resulting scale through SetScale brings
    // MoveStep along.
    SetScale(View->Scale());
}

void TOpticalViewer3D::Redraw(int withoutRays)
{
    TViewerHooks& hooks = ViewerHooks();
    const bool recording = hooks.RecordingOpen && hooks.RecordingOpen(*this);
    {
        WaitCursor wait;
        // The fit is skipped while recording, so it does not change the scale between frames.
        // Otherwise it runs three times, each pass working on the view as the one before left it.
        if (!recording)
            for (int i = 0; i < 3; ++i)
                FitToWindow(withoutRays);
        RedrawScene();
    }
    // The frame is written once the scene is painted and the wait cursor is gone. The hook is
    // tested first, since calling an empty one would throw.
    if (recording && hooks.WriteRecordedFrame)
        hooks.WriteRecordedFrame(*this);
}

void TOpticalViewer3D::SetBackground()
{
    View->ClearToBackground();
    if (!Stereo.StereoOn)
        return;
    // Without a device context there is no grid and nothing to end. Naming TPaint3D calls that
    // class's version even if the view overrides it.
    if (TMemoryDC* dc = View->BeginGdiDraw()) {
        const TRect client = GetClientRect();
        DrawStereoGrid(*dc, client.Width(), client.Height());
        View->TPaint3D::EndDraw(true);
    }
}

void TOpticalViewer3D::BuildScene(int showEach)
{
    WaitCursor wait;
    PaintElements(*View, MeshDensity, showEach, StereoPainting());
}

void TOpticalViewer3D::PaintScene(int showEach)
{
    // With rays hidden this returns at once, so callers need not test RaysShown.
    if (!RaysShown)
        return;
    WaitCursor wait;
    PaintRays(*View, showEach, StereoPainting());
}

void TOpticalViewer3D::RedrawScene()
{
    WaitCursor wait;
    SetBackground();
    BuildScene(ShowProgress);
    PaintScene(ShowRaysProgress);
}

void TOpticalViewer3D::SetQuality(int density)
{
    MeshDensity = density;
    RedrawScene();
}

// The three qualities count from the base density, not the current one, so repeated presses do not
// add up: a base of 10 gives 5, 10 and 20. Halving is integer division.
void TOpticalViewer3D::CmFastDraftQuality() { SetQuality(BaseMeshDensity / 2); }

void TOpticalViewer3D::CmDraftQuality() { SetQuality(BaseMeshDensity); }

void TOpticalViewer3D::CmFineQuality() { SetQuality(2 * BaseMeshDensity); }

void TOpticalViewer3D::CmRotate(UINT id)
{
    // Id 806 gives k = 3: odd, so the step is negative, and 3 / 2 = 1 picks y. The other two
    // angles stay 0.
    const int k = int(id) - CmRotateFirstId;  // 0..5: +x, -x, +y, -y, +z, -z
    const double step = k % 2 ? -RotationStep : RotationStep;
    ApplyViewTransform(DANGLE3(k / 2 == 0 ? step : 0, k / 2 == 1 ? step : 0, k / 2 == 2 ? step : 0), DSHIFT3());
    RedrawScene();
}

void TOpticalViewer3D::CmMove(UINT id)
{
    // Pairs as in CmRotate: id 813 gives k = 4, a positive step along z. MoveStep already allows
    // for the scale.
    const int k = int(id) - CmMoveFirstId;
    const double step = k % 2 ? -MoveStep : MoveStep;
    ApplyViewTransform(DANGLE3(), DSHIFT3(k / 2 == 0 ? step : 0, k / 2 == 1 ? step : 0, k / 2 == 2 ? step : 0));
    RedrawScene();
}

void TOpticalViewer3D::CmZoomIn()
{
    // RedrawScene is used rather than Redraw, whose fit would undo the zoom. ZoomCount records the
    // steps for CmActualView.
    SetScale(View->Scale() * 2);
    ++ZoomCount;
    RedrawScene();
}

void TOpticalViewer3D::CmZoomOut()
{
    SetScale(View->Scale() * 0.5);
    --ZoomCount;
    RedrawScene();
}

void TOpticalViewer3D::CmActualView()
{
    // Two net steps in divide the scale by 4; one net step out, ZoomCount = -1, divides it by 0.5
    // and so doubles it.
    SetScale(View->Scale() / std::pow(2.0, ZoomCount));
    ZoomCount = 0;
    RedrawScene();
}

void TOpticalViewer3D::OpenPalette(TToolsWnd*& palette, TButtonGadget* button, UINT firstCommand)
{
    if (palette)
        return;
    button->SetButtonState(TButtonGadget::Down);
    // palette refers to the member itself, so comparing addresses tells which of the two was asked
    // for even while both are null.
    TToolsWnd*& other = &palette == &RotatePalette ? MovePalette : RotatePalette;
    if (other) {
        (&palette == &RotatePalette ? MoveButton : RotateButton)->SetButtonState(TButtonGadget::Up);
        // Destroy does not pass through EvClose, so button and pointer are reset here by hand.
        // This keeps at most one palette open.
        other->Destroy();
        delete other;
        other = nullptr;
    }
    auto* box = new TToolBox(nullptr, 2);
    for (UINT id = firstCommand; id < firstCommand + 6; ++id)
        box->Insert(*new TPaletteButton(Glyph(*this, int(id)), int(id), TButtonGadget::Command, true));
    palette = new TToolsWnd(View, "", box, this);
    palette->Create();
    // SW_SHOWNA shows the palette without activating it, so the focus stays where it was.
    palette->ShowWindow(SW_SHOWNA);
}

void TOpticalViewer3D::PalettesClosed()
{
    // Both are reset without asking which one closed, since OpenPalette lets at most one exist.
    RotateButton->SetButtonState(TButtonGadget::Up);
    MoveButton->SetButtonState(TButtonGadget::Up);
    RotatePalette = MovePalette = nullptr;
}

void TOpticalViewer3D::CmRotateTools() { OpenPalette(RotatePalette, RotateButton, CmRotateFirstId); }

void TOpticalViewer3D::CmMoveTools() { OpenPalette(MovePalette, MoveButton, CmMoveFirstId); }

void TOpticalViewer3D::CmAxes()
{
    View->SetAxesShown(!View->AxesShown());
    AxesButton->SetButtonState(View->AxesShown() ? TButtonGadget::Down : TButtonGadget::Up);
    View->Invalidate(true);
}

void TOpticalViewer3D::CmRays()
{
    RaysShown = !RaysShown;
    // Hiding rays means painting background and bodies afresh, as the rays are part of the
    // picture; showing them just paints on top. RaysShown must be switched first, because
    // PaintScene tests it.
    if (!RaysShown) {
        RaysButton->SetButtonState(TButtonGadget::Up);
        SetBackground();
        BuildScene(ShowProgress);
    } else {
        RaysButton->SetButtonState(TButtonGadget::Down);
        PaintScene(ShowRaysProgress);
    }
}

void TOpticalViewer3D::CmFitElements()
{
    Redraw(1);
    // The fitted scale is the new reference, so CmActualView returns to it.
    ZoomCount = 0;
}

void TOpticalViewer3D::CmFitAll()
{
    Redraw(0);
    ZoomCount = 0;
}

void TOpticalViewer3D::CmSections()
{
    TSectionDlg dialog(this, "SectionDlg", Sections(), ElementCount(), this);
    dialog.Execute();
}

void TOpticalViewer3D::EvSize(UINT sizeType, const TSize& size)
{
    TDecoratedFrame::EvSize(sizeType, size);
    // Sizes can arrive during creation, before the bars have windows, and a minimised frame must
    // not be trimmed.
    if (sizeType == SIZE_MINIMIZED || !ToolBar->GetHandle() || !StatusBar->GetHandle())
        return;
    const TRect client = GetClientRect();
    const int bars = ToolBar->GetWindowRect().Height() + StatusBar->GetWindowRect().Height();
    const int dx = std::max(0, client.Width() - ImageWidth);
    // The layer's bars do not overlap the client, so the picture needs the
    // full height between them.
    const int dy = std::max(0, client.Height() - ImageHeight - bars);
    // The frame shrinks to the picture but is not enlarged: a client 650 wide with a 550 picture
    // loses 100. The resize brings this handler back, which then finds nothing left to trim.
    if (dx > 0 || dy > 0) {
        const TRect frame = GetWindowRect();
        SetWindowPos(nullptr, 0, 0, frame.Width() - dx, frame.Height() - dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TOpticalViewer3D::EvSetFocus(HWND lost)
{
    TDecoratedFrame::EvSetFocus(lost);
    View->RealizeElementPalette(0);
}

void TOpticalViewer3D::EvClose()
{
    ClearObjects();
    ClearRays();
    // The hook runs before the base call, while the window still exists. Nothing touches the
    // viewer after that call, which may destroy it.
    if (ViewerHooks().Closing)
        ViewerHooks().Closing(*this);
    TDecoratedFrame::EvClose();
}
