#pragma once
// TOpticalViewer3D: the frame of a 3D view of an optical system. Its client
// is the 3D view, with a tool bar of view commands on top and a status bar
// at the bottom; it holds the scene, turns, moves, zooms and fits the view,
// sets the drawing quality, shows or hides axes and rays, opens the floating
// rotate and move palettes (TToolsWnd) and the section dialog (Ctrl+E and
// the system menu). Its settings come from "View_3D.ini" beside the program.

#include <functional>

#include "platform/user/decframe.h"
#include "platform/user/floatframe.h"
#include "platform/user/statusbar.h"
#include "viewer3d/frame_settings.h"
#include "viewer3d/scene.h"
#include "viewer3d/stereo.h"
#include "viewer3d/view.h"

class TButtonGadget;
class TOControlBar;
class TToolBox;
class TOpticalViewer3D;

// The wait cursor while it lives, the arrow after.
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
};

// Commands of the viewer.
enum : UINT {
    CmFastDraftQualityId = 800, CmDraftQualityId = 801, CmFineQualityId = 802,
    CmRotateFirstId = 803, CmRotateLastId = 808, CmMoveFirstId = 809, CmMoveLastId = 814,
    CmZoomInId = 815, CmZoomOutId = 816, CmActualViewId = 817, CmRotateToolsId = 820, CmMoveToolsId = 821,
    CmAxesId = 822, CmRaysId = 823, CmFitElementsId = 824, CmFitAllId = 825, CmSectionsId = 826,
    CmCreateAnimationId = 829, CmPlayAnimationId = 830,
    CmLensAnimationId = 10000, CmBeamsAnimationId = 10001, CmSystemRotationId = 10002,
};

// A floating palette of the viewer's rotate or move buttons, a child of its
// 3D view so that the view repaints it over the picture.
class TToolsWnd : public TFloatingFrame {
public:
    TToolsWnd(TWindow* parent, const char* title, TWindow* client, TOpticalViewer3D* viewer);
    void SetupWindow() override;
    void CleanupWindow() override;

protected:
    void EvClose();
    void EvSetFocus(HWND lost);
    // The buttons' commands go to the viewer.
    void CmButton(UINT id);

private:
    TOpticalViewer3D* Viewer;
    DECLARE_RESPONSE_TABLE(TToolsWnd);
};

// What the movies and stereo add to the viewer's redraw and closing; empty
// slots do nothing. At start they hold the open recording of the viewers
// (a redraw of a lens or beam animation adds a frame) and, on closing, the
// stereo program switched off and the recording closed.
struct TViewerHooks {
    std::function<bool(TOpticalViewer3D&)> RecordingOpen;
    std::function<void(TOpticalViewer3D&)> WriteRecordedFrame;
    std::function<void(TOpticalViewer3D&)> Closing;
};
TViewerHooks& ViewerHooks();

class TOpticalViewer3D : public TDecoratedFrame, public TViewerScene {
public:
    TOpticalViewer3D(TWindow* parent, const char* title, TSize imageSize, TPoint position, TSize frameSize);
    ~TOpticalViewer3D() override;
    void SetupWindow() override;

    // The most recently made viewer, null once it is destroyed.
    static TOpticalViewer3D* Current;

    TOptic3DV* GetView() const { return View; }
    void SetScale(double scale);
    void SetOrigin(double x, double y);
    void ApplyViewTransform(DANGLE3 angles, DSHIFT3 shift);
    void FitToWindow(int withoutRays);
    // Fits (unless a recording is open) and redraws.
    void Redraw(int withoutRays);
    void SetBackground();
    void BuildScene(int showEach);
    void PaintScene(int showEach);
    // Background, bodies and rays with the viewer's progress flags.
    void RedrawScene();

    int ShowProgress = 1;
    int ShowRaysProgress = 0;
    // The stereo program's driver, probed at construction, and the stereo
    // state of commands 827 and 828.
    TViewerStereo Stereo;
    // 0 lens, 1 beams, 2 system rotation.
    int AnimationKind = 0;
    // The pair that painting draws while stereo is on.
    TStereoPainting StereoPainting() const { return {Stereo.StereoOn, Stereo.StereoRot}; }
    // The system rotation into the open recording (View_3D.ini's
    // "[Animation]"), the rotation step restored after it.
    void RecordRotation();

    int GetMeshDensity() const { return MeshDensity; }
    int GetBaseMeshDensity() const { return BaseMeshDensity; }
    int GetZoomCount() const { return ZoomCount; }
    double GetRotationStep() const { return RotationStep; }
    double GetMoveStep() const { return MoveStep; }
    int GetRaysShown() const { return RaysShown; }
    TSize GetImageSize() const { return TSize(ImageWidth, ImageHeight); }
    TToolsWnd* GetRotatePalette() const { return RotatePalette; }
    TToolsWnd* GetMovePalette() const { return MovePalette; }
    TOControlBar* GetToolBar() const { return ToolBar; }
    // The palettes forgotten and buttons 820 and 821 released (a palette
    // closing).
    void PalettesClosed();

protected:
    void CmFastDraftQuality();
    void CmDraftQuality();
    void CmFineQuality();
    void CmRotate(UINT id);
    void CmMove(UINT id);
    void CmZoomIn();
    void CmZoomOut();
    void CmActualView();
    void CmRotateTools();
    void CmMoveTools();
    void CmAxes();
    void CmRays();
    void CmFitElements();
    void CmFitAll();
    void CmSections();
    void CmStereo();
    void CmGlassesPhase();
    void CeStereo(TCommandEnabler& enabler);
    void CeGlassesPhase(TCommandEnabler& enabler);
    // The pop-up of animation kinds under button 829, unless the editor is
    // playing an animation.
    void CmCreateAnimation();
    void CmAnimationKind(UINT id);
    void CmPlayAnimation();
    void EvSize(UINT sizeType, const TSize& size);
    void EvSetFocus(HWND lost);
    void EvClose();

private:
    void SetQuality(int density);
    void OpenPalette(TToolsWnd*& palette, TButtonGadget* button, UINT firstCommand);
    void BuildToolBar();

    TOptic3DV* View;
    TToolsWnd* RotatePalette = nullptr;
    TToolsWnd* MovePalette = nullptr;
    TButtonGadget *RotateButton = nullptr, *MoveButton = nullptr, *AxesButton = nullptr, *RaysButton = nullptr,
                  *StereoButton = nullptr;
    TOControlBar* ToolBar = nullptr;
    TStatusBar* StatusBar = nullptr;
    int ImageWidth, ImageHeight;
    DANGLE3 InitialRotation;
    int MeshDensity = 10;
    int BaseMeshDensity = 10;
    int ZoomCount = 0;
    double RotationStep = 0;
    double BaseMoveStep = 0;
    double MoveStep = 0;
    int RaysShown = 1;

    DECLARE_RESPONSE_TABLE(TOpticalViewer3D);
};
