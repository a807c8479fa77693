#pragma once
// The editor's calls into the subsystems above it (dialogs, analysis, PSF,
// image synthesis, 3D viewer): one slot per operation, named after it. The
// editor includes none of their headers; each subsystem fills its slots in
// its install function, which the entry calls, and tests install fakes. An
// empty slot means the window is absent: a factory gives null, a call on a
// window does nothing.

#include <functional>
#include <memory>
#include <string>

class TOpticalEditor;
class TSystemImage;
struct TSpotDiagramPar;
class TSystemPropertiesFolder;
class TPropertiesGeneralInfoDlg;
class TSpotDiagram;
class TShowTumoAberrationsDlg;
class TShowPSFFolder;
class TTestObjectFolder;
class TOpticalViewer3D;
class MovieWriter;

struct EditorServices {
    // The table editor: made with the main window as parent on its document
    // and its window created; closed and deleted; whether it is minimised
    // (then it is shown again) and whether its optimization panel runs.
    std::function<TSystemPropertiesFolder*(TOpticalEditor&)> CreateTableEditor;
    std::function<void(TSystemPropertiesFolder*)> CloseTableEditor;
    std::function<bool(TSystemPropertiesFolder*)> RestoreTableEditorIfMinimised;
    std::function<bool(TSystemPropertiesFolder*)> OptimizationRunning;
    std::function<void(TSystemPropertiesFolder*)> CmOptimize;
    std::function<void(TSystemPropertiesFolder*)> CmDisableAll;
    std::function<void(TSystemPropertiesFolder*)> RefreshPages;
    // The general-information dialog.
    std::function<void(TPropertiesGeneralInfoDlg*)> RefreshValues;

    // The spot diagram: made on the document and the editor's settings,
    // computed at once; hidden and deleted; recomputed.
    std::function<TSpotDiagram*(TOpticalEditor&, TSystemImage&, TSpotDiagramPar&)> CreateSpotDiagram;
    std::function<void(TSpotDiagram*)> DeleteSpotDiagram;
    std::function<void(TSpotDiagram*)> DrawSpots;
    // The aberrations window: made on the document with its window created;
    // its settings stored, then closed and deleted.
    std::function<TShowTumoAberrationsDlg*(TOpticalEditor&, TSystemImage&)> CreateAberrations;
    std::function<void(TShowTumoAberrationsDlg*)> DeleteAberrations;
    std::function<void(TShowTumoAberrationsDlg*)> UpdateControls;
    std::function<void(TShowTumoAberrationsDlg*)> DrawAberrations;
    // The Print System dialog and the component library, run modally with
    // the main window as parent.
    std::function<void(TOpticalEditor&)> PrintSystem;
    std::function<void(TOpticalEditor&, TSystemImage&)> ComponentLibrary;

    // The PSF and MTF folder and the image-synthesis folder.
    std::function<void(TShowPSFFolder*)> PsfSystemChanged;
    std::function<void(TTestObjectFolder*)> TestObjectSystemChanged;

    // The 3D viewer: the shared element palette of all 3D views, made at
    // start and deleted at exit; the scene of an open view rebuilt.
    std::function<void()> CreateElementPalette;
    std::function<void()> DeleteElementPalette;
    std::function<TOpticalViewer3D*(TOpticalEditor&, TSystemImage&, TOpticalViewer3D*)> ShowSystem3D;
    // The movie writer of the reports; empty: the editor's own on the
    // layer's AVI calls.
    std::function<std::unique_ptr<MovieWriter>(const std::string& fileName)> CreateMovieWriter;
};

EditorServices& Services();
// Empties every slot.
void ResetServices();

// The spot-diagram settings the main window keeps for its spot diagram.
struct TSpotDiagramPar {
    int FieldSize = 150;  // pixels
    int RayNumber = 1000;
    int ScaleMode = 0;  // 0 auto, 1 keep, 2 fixed
    int X = 0, Y = 0;   // window position
    int Red = 0, Green = 0, Blue = 0;  // background
    double Mmin = 1e20, Mmax = -1e20, Smin = 1e20, Smax = -1e20;
};
