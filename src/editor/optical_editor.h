#pragma once
// TOpticalEditor: the program's main window and the owner of what the
// editor works on: the document, the canvas, the status bar, the tool
// record, one enable flag per menu command, the spot-diagram settings and
// the pointers to the modeless windows it opened. Its menu commands are
// bound in editor_commands.cpp, the file commands are in file_commands.cpp.

#include <functional>
#include <optional>

#include "core/mem.h"
#include "core/msgqueue.h"
#include "core/str.h"
#include "editor/animation/editor_host.h"
#include "editor/canvas.h"
#include "editor/services.h"
#include "model/document.h"
#include "platform/user/decframe.h"
#include "platform/user/statusbar.h"

class TQuickPositionTableDlg;
class TQuickInclinationTableDlg;

// The help file; ProgramDirectory + "/kalmo.hlp" at set-up.
extern STRING HelpFileName;
// The folder in which the system file chooser starts.
extern STRING SystemsFolder;
// The pump shared by the animations and the scanner simulation.
extern TMessageQueue CommonMessageQueue;
class TOpticalEditor;
// The one main window: set at the start of its set-up, null before it and
// after its destruction.
extern TOpticalEditor* MainEditor;
// 1 at start; 0 after a failed Open, until the next successful one.
extern int SystemLoaded;
// 1 when the screen has at least 8 bits per pixel.
extern int HighColorDisplay;
// The configuration shown, shared with the optimization of the table editor.
extern int CurrentConfigurationIndex;
// The open modeless windows of other subsystems, null when closed.
extern TSystemPropertiesFolder* TableEditorFolder;
extern TShowPSFFolder* PsfFolder;
extern TTestObjectFolder* TestObjectFolder;
// False when another run holds the shared working folder, so the undo files
// found there are not this run's to restore.
extern bool WorkingDirectoryIsOurs;

// The frame rectangle (left, top, right, bottom) moved and cut to fit the
// screen's width and height; none when it is smaller than minimum or lies
// wholly off the screen, so that the frame keeps its default place.
std::optional<TRect> PlaceFrame(const TRect& rect, const TSize& screen, const TSize& minimum);
// The untitled placeholder ProgramDirectory + "/untitled.os".
STRING UntitledSystemName();
// Whether name is the placeholder (any case) and whether its base name is
// "untitled" (any case).
bool IsPlaceholderName(const std::string& name);
bool IsUntitledName(const std::string& name);
// The undo-ring files ("Undo" + digits + ".os") of the working directory.
Mem<STRING> ListUndoFiles();

// The 57 commands with an enable flag, in the order of CommandFlags.
inline constexpr int CommandCount = 57;
extern const UINT CommandIds[CommandCount];

class TOpticalEditor : public TDecoratedFrame {
public:
    TOpticalEditor(TWindow* parent, const STRING& fileName);
    ~TOpticalEditor() override;

    void SetupWindow() override;
    bool CanClose() override;
    bool IsModified() const { return Document.GetModified() != 0; }

    // Frame messages.
    void EvSize(UINT sizeType, const TSize& size);
    void EvMove(const TPoint& origin);
    void EvShowWindow(bool show, UINT status);
    // The palettes float above the frame whenever it comes to the top.
    void EvActivate(UINT active, bool minimized, HWND other);
    void EvClose();
    void EvDestroy();

    // Command enabling.
    void InitCommandFlags();
    void InitToolState();
    // Makes newCommand the active tool. Leaving Select (unless keepCommand
    // is Select) clears the selection marks, turns the rubber band off and
    // the tool mode back to hover.
    static void SwitchTool(TToolState& tools, TWindow* window, int newCommand, int keepCommand);
    void CeCommand(TCommandEnabler& enabler);
    // The flag of a command of CommandIds; null for any other id.
    int* CommandFlag(UINT id);
    // Recomputes the flags, check marks and Undo and Redo texts.
    void UpdateUndoMenu();
    // Its steps for the palettes' buttons; empty: no surfaces or no system.
    void UpdatePaletteButtons(bool empty);

    // File commands and loading.
    int LoadSystem(STRING name, int draw, int read);
    // The save question of New, Open and closing: false when cancelled.
    bool SaveQuestion();
    void CmNewSystem();
    void CmOpenSystem();
    void CmSaveSystem();
    void CmSaveSystemAs();
    void CmPrint();
    void CmRecentFile(UINT id);
    void CmComponentLibrary();
    void CmExit();
    // Rebuilds the File menu's items after "&Exit" from RecentFiles.
    void BuildRecentFilesMenu();
    void DeleteTempFiles();

    // Edit commands.
    void CmUndo();
    void CmRedo();
    void CmSelect();
    void CmDelete();
    void CmCut();
    void CmCopy();
    void CmPaste();
    void CmNewSingleSurface();
    void CmNewElement();
    void CmEditAsTable();
    // Lets the user pick the surface to insert after and the place of the
    // new top, then puts |kind| placeholder surfaces there (one per kind 1,
    // one plane for -1) and sizes them to the beam; info (or an own record)
    // is filled. 1 inserted; 0 cancelled or no valid choice.
    int InsertInteractively(int kind, TInsertedElementInfo* info);

    // Alignment, view and configuration commands.
    void CmAlignSurfaces();
    void CmFlipElement();
    void CmDecenterSurfaces();
    void CmTiltSurfaces();
    void CmInsertConfiguration();
    void CmAddConfiguration();
    void CmDeleteConfiguration();
    void CmLensCatalog();
    void CmRefresh();
    // The canvas redraw: the selection highlighted, or the whole document.
    void DrawCanvas(bool selectionToo);
    void CmBaseConfiguration();
    void CmNextConfiguration();
    void CmPreviousConfiguration();
    void CmSelectZoom();
    void CmZoomOut();
    void CmActualSize();
    void CmSetScale();
    void CmGeneralParameters();
    void CmSelectedElementsProperties();
    void CmCardinalPlanes();
    void CmRealBeams();
    void CmAberrations();
    void Cm3DImage();
    STRING GetTitle();
    // Called by the 3D view when it goes.
    void Viewer3DClosed();

    // Tool commands, animations and reports.
    void CmPlaneOfBestInstallation();
    void CmTurnSystem();
    void CmSpotDiagram();
    void CmPsfAndMtf();
    void CmImageSynthesis();
    // A folder opened by CmPsfAndMtf (own 10130) or CmImageSynthesis (own
    // 10145) closed: its palette button up, the other command and its
    // palette button enabled again.
    void FolderClosed(UINT own, UINT other);
    void CmNarcissus();
    void CmBeamAnimation();
    void CmLensAnimation();
    void CmEditAnimation();
    void CmAnimationPause();
    void CmViewReport();
    void CmSaveCurrentStep();
    void CmSaveEachStep();
    void CmCancelSaving();
    void StopAnimations();
    int ReadLensAnimation(const STRING& fileName);
    void AnimationStep();

    // Palettes (mode 0 hide, 1 show, 2 place again; a menu id toggles),
    // settings, help, about, the table editor.
    void CmToolsPalette(UINT mode);
    void CmZoomPalette(UINT mode);
    void CmConfigurationsPalette(UINT mode);
    void CmSettings();
    void CmHelpContents();
    void CmHelpExamples();
    void CmAbout();
    void CmTableEditor();
    void CmNothing() {}

    // The settings file: true when it could be read.
    bool ReadSettings();
    void WriteSettings();

    POINT InsertMarks[2];
    TPoint CanvasCorner;
    TEditGraph* Canvas = nullptr;
    TMessageQueue MessageQueue;
    Mem<STRING> RecentFiles;
    int InsertWord = 0;
    TSystemImage Document;
    TToolState ToolState;
    int CommandFlags[CommandCount];
    TOpticalViewer3D* Viewer3D = nullptr;
    // The animations and reports, with their data.
    EditorAnimationHost AnimationWindow{*this};
    Animator Animations{AnimationWindow};
    TCommonAnimationInfo& AnimationInfo = Animations.AnimationInfo;
    Animator::TReportState& ReportState = Animations.ReportState;
    TSpotDiagram* SpotDiagram = nullptr;
    TSpotDiagramPar SpotSettings;
    TStatusBar* StatusBar = nullptr;
    TQuickPositionTableDlg* DecenterTable = nullptr;
    TQuickInclinationTableDlg* TiltTable = nullptr;
    TShowTumoAberrationsDlg* AberrationsWindow = nullptr;

private:
    void RestorePreviousSession();
    void SetMenuCheck(UINT id, bool checked);
    void ToggleOption(int& option, UINT id);
    void SwitchConfiguration(int k, void (TSystemImage::*step)());
    template <class Palette>
    void PaletteCommand(Palette*& palette, UINT mode, UINT menuId, int gap, const char* section);
    template <class Table>
    void ToggleQuickTable(Table*& table, UINT id);
    template <class Folder>
    void ToggleFolder(Folder*& folder, const std::function<Folder*(TOpticalEditor&, TSystemImage&)>& create,
                      const std::function<HWND(Folder*)>& window, UINT other);
    void SetFlag(UINT id, int value);
    void StopOptimization();
    // Whether the Select tool is on (its menu item checked).
    bool SelectToolActive() const;
    // Ends a framing with the Select tool, as a press far outside it does.
    void LeaveSelectionTool();
    // The insertion commands' Tools buttons: their state (the palette's, else
    // the menu check's), and pressed or released with or without the check.
    bool ToolsButtonDown(UINT id) const;
    void SetInsertButton(UINT id, bool down, bool check);
    // The placement's waits: messages pumped until the canvas frames a
    // selection (framed) or the frame is gone; false when Esc, the end of
    // the pump or the end of the window cancelled it.
    bool WaitForFrame(bool framed);
    int CancelPlacement();
    // The insert-element folder, or without it its Cancel.
    void RunElementFolder(const TInsertedElementInfo& info, int startPage);
    // Puts a replaced system's name first among the recent files.
    void AddRecentFile(const STRING& oldName);
    void UpdateCanvasCorner();
    // The status bar's height less the line it shares with the canvas.
    int StatusBarRoom() const;
    // The frame that shows the canvas at the size it is made with.
    TSize TemplateFrameSize() const;
    HMENU Menu() const;

    DECLARE_RESPONSE_TABLE(TOpticalEditor);
};
