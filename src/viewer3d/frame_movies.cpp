// The viewer's movie and stereo commands (827-830 and the animation kinds of
// the 829 pop-up) and the recording's share of its redraw and closing.
#include "editor/optical_editor.h"
#include "graphics/menu3d.h"
#include "model/document.h"
#include "platform/user/app.h"
#include "platform/user/cursor.h"
#include "platform/user/gadget.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/response.h"
#include "ui/control_bar.h"
#include "viewer3d/frame.h"
#include "viewer3d/movie.h"
#include "viewer3d/player.h"

namespace {

// The editor's lens or beam animation is playing in the main window.
bool EditorAnimationRunning(const TWindow& viewer)
{
    // Without an application, or when the main window is not the optical editor, the cast gives
    // null and the answer is false.
    const TApplication* application = viewer.GetApplication();
    const auto* editor = dynamic_cast<const TOpticalEditor*>(application ? application->GetMainWindow() : nullptr);
    return editor && (editor->Document.Options.BeamAnimationRunning || editor->Document.Options.LensAnimationRunning);
}

TViewerHooks RecordingHooks()
{
    TViewerHooks hooks;
    hooks.RecordingOpen = [](TOpticalViewer3D&) { return OpenRecording() != nullptr; };
    // The system rotation writes its own frames, after its turns' redraws.
    hooks.WriteRecordedFrame = [](TOpticalViewer3D& viewer) {
        // AnimationKind holds the command's distance from CmLensAnimationId, so both sides of this
        // test are offsets. Without it, each redraw during a rotation would add an extra frame and
        // shift the positions of the following ones.
        if (viewer.AnimationKind != CmSystemRotationId - CmLensAnimationId)
            WriteRedrawFrame(*viewer.GetView()->Image());
    };
    hooks.Closing = [](TOpticalViewer3D& viewer) {
        // The recording is shared by all viewers, so closing this one completes the movie
        // whichever viewer began it.
        viewer.Stereo.Close();
        CloseRecording();
    };
    return hooks;
}

}  // namespace

TViewerHooks& ViewerHooks()
{
    // Built on the first call and then kept for the whole run; callers get a reference, so a
    // changed hook stays changed.
    static TViewerHooks hooks = RecordingHooks();
    return hooks;
}

void TOpticalViewer3D::CmStereo()
{
    // A false result leaves the button, the background and the picture as they were.
    if (!Stereo.CmStereo(GetHandle()))
        return;
    WaitCursor wait;
    StereoButton->SetButtonState(Stereo.StereoOn ? TButtonGadget::Down : TButtonGadget::Up);
    SetBackground();
    Redraw(0);
}

void TOpticalViewer3D::CmGlassesPhase() { Stereo.CmGlassesPhase(); }

void TOpticalViewer3D::CeStereo(TCommandEnabler& enabler) { Stereo.CeStereo(enabler); }

void TOpticalViewer3D::CeGlassesPhase(TCommandEnabler& enabler) { Stereo.CeGlassesPhase(enabler); }

void TOpticalViewer3D::CmCreateAnimation()
{
    // Checked before the menu is built, so no recording can be started from here while the editor
    // animates.
    if (EditorAnimationRunning(*this)) {
        MessageBeep(MB_SIMPLEBEEP);
        ::MessageBox(GetHandle(), "Stop Animation in Editor!", "Create Animation", MB_OK | MB_ICONINFORMATION);
        return;
    }
    TOMenu3D menu3d(1);
    menu3d.SetTextColors(RGB(0, 0, 127), RGB(192, 192, 192));
    menu3d.SetSelectedColors(RGB(127, 0, 0), RGB(192, 192, 192));
    TPopupMenu menu;
    AppendMenu(menu.GetHandle(), MF_STRING, CmLensAnimationId, "Lens animation");
    AppendMenu(menu.GetHandle(), MF_STRING, CmBeamsAnimationId, "Beams animation");
    AppendMenu(menu.GetHandle(), MF_STRING, CmSystemRotationId, "System rotation");
    menu3d.AttachMenu(this, menu);
    // Centred under button 829, on the tool bar's lower edge.
    const TRect bar = ToolBar->GetWindowRect();
    const TGadget* button = ToolBar->GadgetWithId(CmCreateAnimationId);
    // The gadget's bounds count from the bar's own left edge while bar is in screen coordinates,
    // hence the sum below: a bar at 100 with a button from 40 to 64 puts the menu's left edge at
    // 152. Without the button the menu starts at the bar's left edge.
    const int middle = button ? (button->GetBounds().left + button->GetBounds().right) / 2 : 0;
    // The choice comes back to this window as a command message, which CmAnimationKind takes.
    menu.TrackPopupMenu(TPM_LEFTALIGN, bar.left + middle, bar.bottom, 0, GetHandle());
}

void TOpticalViewer3D::CmAnimationKind(UINT id)
{
    AnimationKind = int(id) - CmLensAnimationId;
    if (!StartAnimationRecording(this, View->Image()->BitsPixel() > 8))
        return;
    // The lens and beam kinds only open the recording here; their frames come later, through the
    // redraw hook. The rotation runs to its end inside this call.
    if (id == CmSystemRotationId)
        RecordRotation();
}

void TOpticalViewer3D::RecordRotation()
{
    // The turns borrow RotationStep to pass their angle to CmRotate, so the user's own step is
    // saved here and put back after the last turn.
    const double kept = RotationStep;
    RecordSystemRotation(
        [this](int step) {
            // Lives only as long as this lambda, so the wait cursor covers the writing of one
            // frame and not the turns between frames.
            WaitCursor wait;
            return WriteRecordingFrame(*View->Image(), step);
        },
        [this](int command, double angle) {
            RotationStep = angle;
            CmRotate(UINT(command));
        });
    RotationStep = kept;
}

void TOpticalViewer3D::CmPlayAnimation() { PlayAnimation(this); }
