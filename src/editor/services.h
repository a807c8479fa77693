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

#include "core/str.h"
#include "platform/system/win32types.h"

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
class TInsertedElementInfo;
class TGraphWindow;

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
    // The insert-element folder, run modally with the main window as parent
    // on a copy of the placement's record, opened at its start page (0 new
    // element, 5 paste from the clipboard): it replaces the placeholder
    // surface by the element and saves the step, or takes it out (Cancel).
    std::function<void(TOpticalEditor&, TInsertedElementInfo, int startPage)> ElementFolder;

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
    // The player of the reports, over the main window; empty: a pop-up of
    // the layer's media window.
    std::function<void(TOpticalEditor&, const std::string& fileName)> PlayMovie;
    // The graphs the Print System copies: the spot diagram's picture and
    // the aberrations window's two graphs (i 0 and 1).
    std::function<TGraphWindow*(TSpotDiagram*)> SpotPicture;
    std::function<TGraphWindow*(TShowTumoAberrationsDlg*, int i)> AberrationGraph;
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

class TNarcissDlg;

// The narcissus analysis's parameters, in the dialog's order.
struct TNarcissusParameters {
    double BackgroundTemperature = 20.0;  // degrees Celsius
    double HousingTemperature = 20.0;
    double DetectorTemperature = -195.86;
    double LightFraction = 0.01;  // per surface
    double BandLow = 8.0;         // um
    double BandHigh = 14.0;
    int ScannerSurface = 0;
    int Words[4] = {1, 0, 0, 0};
};

// The view and tool windows the main window opens and closes.
struct EditorWindowServices {
    // The general-information dialog: made on the document without parent,
    // deleted; the table editor's own one shown.
    std::function<TPropertiesGeneralInfoDlg*(TSystemImage&)> CreateGeneralInfo;
    std::function<void(TPropertiesGeneralInfoDlg*)> DeleteGeneralInfo;
    std::function<TPropertiesGeneralInfoDlg*(TSystemPropertiesFolder*)> OpenGeneralInfoDialog;
    // The 3D view closed and deleted.
    std::function<void(TOpticalViewer3D*)> CloseViewer3D;
    // The PSF and MTF folder and the image-synthesis folder: made modeless
    // on the document; their window (null when it has none).
    std::function<TShowPSFFolder*(TOpticalEditor&, TSystemImage&)> CreatePsfFolder;
    std::function<HWND(TShowPSFFolder*)> PsfFolderWindow;
    std::function<TTestObjectFolder*(TOpticalEditor&, TSystemImage&)> CreateTestObjectFolder;
    std::function<HWND(TTestObjectFolder*)> TestObjectFolderWindow;
    // The narcissus dialog run modally on a copy of the document; the
    // dialog sets NarcissusDialog while it runs. Closed by a configuration
    // switch.
    std::function<void(TOpticalEditor&, TSystemImage&, TNarcissusParameters&, int turned)> RunNarcissus;
    std::function<void(TNarcissDlg*)> CloseNarcissus;
    // The lens catalog dialog run modally on the catalog file.
    std::function<void(TOpticalEditor&, const STRING& path)> RunLensCatalog;
};

EditorWindowServices& WindowServices();
