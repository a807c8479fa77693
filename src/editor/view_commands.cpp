// The central redraw, the title's neighbours in the View menu (zoom, actual
// size, scale, display options, the windows shown beside the canvas), the
// Alignment menu and the configuration commands.
#include "editor/view_commands.h"

#include <filesystem>

#include "core/files.h"
#include "core/folders.h"
#include "editor/document_view.h"
#include "editor/element_outline.h"
#include "editor/optical_editor.h"
#include "editor/palettes.h"
#include "editor/quick_tables.h"
#include "editor/scale_dialog.h"
#include "model/system.h"
#include "platform/user/cursor.h"
#include "platform/user/msgbox.h"

TPropertiesGeneralInfoDlg* GeneralInfoDialog = nullptr;
// CmNarcissus clears it once its run is over, and SwitchConfiguration reads it to decide whether
// the analysis must be run again.
TNarcissDlg* NarcissusDialog = nullptr;

namespace {

void Beep() { MessageBeep(MB_SIMPLEBEEP); }

// Without the table folder, or without a service to ask, the panel counts as not shown.
// CmActualSize and SwitchConfiguration choose their way of selecting a configuration by this.
bool OptimizationPanelShown()
{
    auto& services = Services();
    return TableEditorFolder && services.OptimizationRunning && services.OptimizationRunning(TableEditorFolder);
}

void RubberBandOff(TEditGraph& canvas)
{
    if (canvas.IsSelectionEnabled())
        canvas.EnableSelection(false);
}

}  // namespace

// While the Zoom palette exists its button is the state and ToolMode is not looked at; ToolMode
// decides only without the palette. Code that changes the tool must therefore keep both in step,
// as CmSelectZoom does.
bool ZoomToolActive(const TOpticalEditor& editor)
{
    if (const TAlignmentBox* zoom = editor.ToolState.ZoomPalette)
        return zoom->GetButtonState(10185) != 0;
    return editor.ToolState.ToolMode == ModeZoom;
}

void SetToolsButton(TOpticalEditor& editor, int id, bool down)
{
    if (TToolsBox* tools = editor.ToolState.ToolsPalette)
        tools->SetButtonState(id, down ? TButtonGadget::Down : TButtonGadget::Up);
}

void EnableToolsButton(TOpticalEditor& editor, int id, bool enable)
{
    if (TToolsBox* tools = editor.ToolState.ToolsPalette)
        tools->EnableButton(id, enable);
}

void ZoomOff(TOpticalEditor& editor)
{
    // CmSelectZoom is a toggle, so calling it without this test would switch the zoom tool on when
    // it was off.
    if (ZoomToolActive(editor))
        editor.CmSelectZoom();
}

// Brings the open windows in line with the document after a change. Each optional window is
// redrawn only if its pointer is set and the service for it is installed, so a caller need not
// know which windows are open.
void TOpticalEditor::CmRefresh()
{
    if (!MainEditor)
        return;
    auto& services = Services();
    auto& windows = WindowServices();
    if (TableEditorFolder && services.RefreshPages)
        services.RefreshPages(TableEditorFolder);
    if (GeneralInfoDialog && services.RefreshValues)
        services.RefreshValues(GeneralInfoDialog);
    // The argument is true only while neither the beam nor the lens animation is running.
    DrawCanvas(!Document.Options.BeamAnimationRunning && !Document.Options.LensAnimationRunning);
    GetTitle();
    Canvas->ShowImage();
    for (TScrollBar* bar : {Canvas->HScrollBar, Canvas->VScrollBar})
        if (bar && bar->GetHandle() && bar->IsWindowVisible())
            bar->Invalidate();
    if (SpotDiagram && services.DrawSpots)
        services.DrawSpots(SpotDiagram);
    if (AberrationsWindow && services.DrawAberrations)
        services.DrawAberrations(AberrationsWindow);
    // The same service opens the viewer when given null, as Cm3DImage does; passing the open one
    // makes it show the current system.
    if (Viewer3D && services.ShowSystem3D)
        services.ShowSystem3D(*this, Document, Viewer3D);
    if (ReportState.SaveEachStep)
        CmSaveCurrentStep();
    if (Document.Options.ViewPropertiesOfSelectedElements)
        ShowElementInfo(Document, *Canvas);
    UpdateUndoMenu();
    // The pointer alone is not enough here or for the PSF folder below: as in ToggleFolder, the
    // folder counts as open only if it has a window.
    if (TestObjectFolder && windows.TestObjectFolderWindow && windows.TestObjectFolderWindow(TestObjectFolder) &&
        services.TestObjectSystemChanged)
        services.TestObjectSystemChanged(TestObjectFolder);
    if (PsfFolder && windows.PsfFolderWindow && windows.PsfFolderWindow(PsfFolder) && services.PsfSystemChanged)
        services.PsfSystemChanged(PsfFolder);
    if (StatusBar)
        StatusBar->SetText(LastTraceWarning.c_str());
    // Cleared even without a status bar, so a warning is shown for one refresh at most and does
    // not turn up again after a later, unrelated change.
    LastTraceWarning.clear();
}

void TOpticalEditor::CmSelectZoom()
{
    if (Document.SurfaceCount() == 0) {
        Beep();
        return;
    }
    // The selection tool is left first, with its mode, rubber band and button, since the two tools
    // share ToolMode.
    if (ToolState.ActiveTool == CmSelectTool) {
        ToolState.ToolMode = ModeHover;
        Canvas->EnableSelection(false);
        DrawRays(Document, *Canvas);
        ToolState.ActiveTool = 0;
        SetToolsButton(*this, CmSelectTool, false);
    }
    // The zoom button toggles.
    const bool wasDown = ZoomToolActive(*this);
    // The state was read before this line on purpose: ZoomToolActive looks at this very button, so
    // a later reading would give the new state.
    if (ToolState.ZoomPalette)
        ToolState.ZoomPalette->SetButtonState(10185, wasDown ? TButtonGadget::Up : TButtonGadget::Down);
    if (wasDown) {
        ToolState.ToolMode = ModeHover;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    } else {
        ToolState.ToolMode = ModeZoom;
        SetCursor(LoadCursor(nullptr, "ZoomSelect_Cur"));
    }
    RubberBandOff(*Canvas);
}

void TOpticalEditor::CmZoomOut()
{
    if (Document.SurfaceCount() == 0) {
        Beep();
        return;
    }
    // Both halves are taken before an edge moves. Adding one on each side doubles the range around
    // its centre: -10 to 30 has a half width of 20 and becomes -30 to 50, still centred on 10.
    const double halfWidth = (Document.Xmax - Document.Xmin) / 2, halfHeight = (Document.Ymax - Document.Ymin) / 2;
    Document.Xmin -= halfWidth;
    Document.Xmax += halfWidth;
    Document.Ymin -= halfHeight;
    Document.Ymax += halfHeight;
    Canvas->UpdateScrollBars();
    // Only the view changes, so the canvas is drawn directly and the other windows are left alone,
    // unlike in CmRefresh.
    Canvas->Draw(Document, EditorWhite, EditorWhite, EditorBlue, 1);
    GetTitle();
}

void TOpticalEditor::CmActualSize()
{
    if (Document.SurfaceCount() == 0) {
        Beep();
        return;
    }
    ZoomOff(*this);
    // The configuration is selected before CalcBounds, so that the bounds are worked out with it
    // in place.
    if (OptimizationPanelShown())
        Document.SelectConfiguration(CurrentConfigurationIndex);
    Document.CalcBounds();
    Canvas->UpdateScrollBars();
    // Must follow ZoomOff, which leaves ModeHover behind when the zoom tool was active.
    ToolState.ToolMode = 0;
    CmRefresh();
}

void TOpticalEditor::CmGeneralParameters()
{
    if (Document.SurfaceCount() == 0) {
        Beep();
        return;
    }
    ZoomOff(*this);
    auto& windows = WindowServices();
    // The menu mark, not the pointer, tells whether this opens or closes. If the mark is off while
    // a dialog exists, no second one is made and only the mark is put back.
    if (!(GetMenuState(Menu(), 10170, MF_BYCOMMAND) & MF_CHECKED)) {
        if (!GeneralInfoDialog) {
            // With the table folder open the dialog is obtained through the folder; otherwise it
            // is created on its own from the document.
            if (!TableEditorFolder && windows.CreateGeneralInfo)
                GeneralInfoDialog = windows.CreateGeneralInfo(Document);
            else if (TableEditorFolder && windows.OpenGeneralInfoDialog)
                GeneralInfoDialog = windows.OpenGeneralInfoDialog(TableEditorFolder);
        }
        // A window that did not come leaves the mark off.
        SetMenuCheck(10170, GeneralInfoDialog != nullptr);
    } else {
        if (GeneralInfoDialog && windows.DeleteGeneralInfo)
            windows.DeleteGeneralInfo(GeneralInfoDialog);
        GeneralInfoDialog = nullptr;
        SetMenuCheck(10170, false);
    }
}

// Shared by the display-option toggles: the option flips, its menu mark
// follows and the canvas is redrawn.
void TOpticalEditor::ToggleOption(int& option, UINT id)
{
    // Any non-zero value becomes 0, and 0 becomes 1.
    option = !option;
    SetMenuCheck(id, option != 0);
    CmRefresh();
}

void TOpticalEditor::CmCardinalPlanes()
{
    if (Document.SurfaceCount() < 3) {
        Beep();
        return;
    }
    ZoomOff(*this);
    ToggleOption(Document.Options.ShowCardinalPlanes, 10165);
}

void TOpticalEditor::CmRealBeams()
{
    if (Document.SurfaceCount() < 2) {
        Beep();
        return;
    }
    ZoomOff(*this);
    // The button is set before ToggleOption flips the option, hence the negation. Moved below that
    // call, it would show the opposite state.
    SetToolsButton(*this, 10175, !Document.Options.ShowCourseBeam);
    ToggleOption(Document.Options.ShowCourseBeam, 10175);
}

// Needs no surface count, since it only changes a display option. When the option is now on, the
// CmRefresh inside ToggleOption also shows the element information.
void TOpticalEditor::CmSelectedElementsProperties()
{
    ToggleOption(Document.Options.ViewPropertiesOfSelectedElements, 10177);
}

void TOpticalEditor::CmAberrations()
{
    if (Document.SurfaceCount() < 2) {
        Beep();
        return;
    }
    ZoomOff(*this);
    auto& services = Services();
    if (AberrationsWindow) {
        if (services.DeleteAberrations)
            services.DeleteAberrations(AberrationsWindow);
        AberrationsWindow = nullptr;
    } else if (services.CreateAberrations) {
        AberrationsWindow = services.CreateAberrations(*this, Document);
    }
    // Set from the pointer after both branches, so a failed creation shows as closed.
    SetMenuCheck(10155, AberrationsWindow != nullptr);
    SetToolsButton(*this, 10155, AberrationsWindow != nullptr);
}

void TOpticalEditor::Cm3DImage()
{
    if (Document.SurfaceCount() < 2) {
        Beep();
        return;
    }
    ZoomOff(*this);
    if (!Viewer3D) {
        if (Services().ShowSystem3D)
            Viewer3D = Services().ShowSystem3D(*this, Document, nullptr);
    } else {
        if (WindowServices().CloseViewer3D)
            WindowServices().CloseViewer3D(Viewer3D);
        Viewer3D = nullptr;
    }
    UpdateUndoMenu();
}

// Forgets a viewer that has gone. With the old pointer kept, CmRefresh would go on passing it to
// ShowSystem3D, and the next Cm3DImage would try to close it instead of opening a new one.
void TOpticalEditor::Viewer3DClosed()
{
    Viewer3D = nullptr;
    UpdateUndoMenu();
}

void TOpticalEditor::CmSetScale()
{
    TScaleSystemDlg dialog(this);
    dialog.Execute();
}

void TOpticalEditor::CmLensCatalog()
{
    const STRING path = FindFileNoCase(FindFileNoCase(ProgramDirectory, "clens"), "edmund.csv");
    std::error_code missing;
    // The overload with an error code reports a missing path as false instead of throwing. A
    // folder of that name is refused as well.
    if (!std::filesystem::is_regular_file(path.c_str(), missing)) {
        MessageBox(GetHandle(), "Lens catalog not exist!", "Warning", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (WindowServices().RunLensCatalog)
        WindowServices().RunLensCatalog(*this, path);
}

// Alignment.

void TOpticalEditor::CmAlignSurfaces()
{
    if (Document.SurfaceCount() == 0) {
        Beep();
        return;
    }
    ZoomOff(*this);
    SelectInRect(Document, *Canvas, Canvas->GetSelection());
    if (Document.CurrentSurface > 0) {
        // A surface inside an element: only its element stays marked.
        for (int e = 0; e < Document.ElementCount(); ++e)
            Document.Elements.data[e].Selected = e == Document.CurrentElement;
    } else {
        // The present targets are kept and drawing is limited to the image while elements are
        // erased and moved; the screen follows in one go with CmRefresh. The old targets must be
        // set again after the loop.
        const unsigned targets = Canvas->GetOptions() & (gwDrawImage | gwDrawScreen);
        Canvas->SetDrawTargets(gwDrawImage);
        for (int e = 0; e < Document.ElementCount(); ++e) {
            TOpticalElement& element = Document.Elements.data[e];
            if (!element.Selected)
                continue;
            // Erased before the origin and the surfaces change, while the element still has the
            // position it was drawn at.
            Erase(element, *Canvas, Document);
            element.Origin.y = 0;
            for (int k = 0; k < element.Surfaces.rows; ++k) {
                const int i = Document.IndexOfSurface(element.Surfaces.data[k]);
                // The reference is the surface before, so surface 4 is read and written against 3.
                // Surface 0 has none before it and takes itself, with the last argument true.
                // Reading and writing must use the same reference and flag.
                const int r = i > 0 ? i - 1 : 0;
                DPOINT3 p = Document.GetSurfacePosition(i, r, i == 0);
                // Only x is kept, so the spacing along the axis survives while the y and z offsets
                // vanish.
                p.y = p.z = 0;
                Document.SetSurfacePosition(i, r, p, i == 0);
            }
        }
        Canvas->SetDrawTargets(targets);
    }
    // Saved before CmRefresh, so that the undo menu it updates already knows the step.
    Document.SaveUndoStep("Alignment elements");
    Canvas->ShowShift(0, 0);
    CmRefresh();
}

void TOpticalEditor::CmFlipElement()
{
    if (!Document.SelectionActive)
        return;
    Document.FlipSelected(Canvas);
    CmRefresh();
}

// Shared by the quick-table toggles: the open table goes, a closed one is
// made; the menu mark follows.
template <class Table>
void TOpticalEditor::ToggleQuickTable(Table*& table, UINT id)
{
    if (Document.SurfaceCount() == 0) {
        Beep();
        return;
    }
    ZoomOff(*this);
    if (table) {
        // The editor's pointer owns the table, so it must be reset after the delete; the mark, the
        // button and the next toggle all go by it.
        delete table;
        table = nullptr;
    } else {
        table = new Table(this, &Document);
        table->Create();
    }
    SetMenuCheck(id, table != nullptr);
    SetToolsButton(*this, int(id), table != nullptr);
}

void TOpticalEditor::CmDecenterSurfaces() { ToggleQuickTable(DecenterTable, 10015); }
void TOpticalEditor::CmTiltSurfaces() { ToggleQuickTable(TiltTable, 10010); }

// Configurations.

void TOpticalEditor::CmInsertConfiguration()
{
    if (MessageBox(GetHandle(), "New configuration will be created.", "New configuration",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Document.InsertConfiguration(Document.CurrentConfiguration);
    GetTitle();
    Document.SaveUndoStep("Insert new configuration");
    CmConfigurationsPalette(1);
    // Takes the focus back to the editor after the call for the palette.
    SetFocus();
    CmRefresh();
}

void TOpticalEditor::CmAddConfiguration()
{
    // CmInsertConfiguration inserts at the current configuration, so the last one is made current
    // first; with 3 configurations that is index 2.
    Document.SelectConfiguration(Document.ConfigurationCount() - 1);
    CmInsertConfiguration();
    Document.SaveUndoStep("Add new configuration");
}

void TOpticalEditor::CmDeleteConfiguration()
{
    if (MessageBox(GetHandle(), "Current configuration will be deleted.", "Delete configuration",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Document.DeleteConfiguration(Document.CurrentConfiguration);
    Document.SaveUndoStep("Delete configuration");
    CmRefresh();
}

// Shared by Base, Previous and Next: with the optimization panel shown the
// configuration k is selected directly, else the layout is stored and step
// runs.
void TOpticalEditor::SwitchConfiguration(int k, void (TSystemImage::*step)())
{
    RubberBandOff(*Canvas);
    if (OptimizationPanelShown()) {
        Document.SelectConfiguration(k);
    } else {
        // The present layout is stored before the step leaves this configuration; after the step
        // another one would be current.
        Document.StoreConfiguration(-1);
        (Document.*step)();
    }
    // Read back from the document instead of taken from k, which the step does not use. The next
    // Previous or Next then counts from the configuration really selected.
    CurrentConfigurationIndex = Document.CurrentConfiguration;
    if (AberrationsWindow && Services().UpdateControls)
        Services().UpdateControls(AberrationsWindow);
    CmRefresh();
    // An open narcissus analysis belongs to the configuration just left. It is closed and run
    // again, and CmNarcissus takes a fresh copy of the document.
    if (NarcissusDialog) {
        if (WindowServices().CloseNarcissus)
            WindowServices().CloseNarcissus(NarcissusDialog);
        CmNarcissus();
    }
}

void TOpticalEditor::CmBaseConfiguration() { SwitchConfiguration(0, &TSystemImage::SelectBaseConfiguration); }

void TOpticalEditor::CmPreviousConfiguration()
{
    // The index matters only while the optimization panel is shown; otherwise the step function
    // finds the neighbour itself.
    SwitchConfiguration(CurrentConfigurationIndex - 1, &TSystemImage::SelectPreviousConfiguration);
}

void TOpticalEditor::CmNextConfiguration()
{
    SwitchConfiguration(CurrentConfigurationIndex + 1, &TSystemImage::SelectNextConfiguration);
}
