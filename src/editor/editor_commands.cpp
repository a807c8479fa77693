// The main window's response table, the command flags and their enabler,
// the menu state after every change, the title, the central redraw and the
// small commands: table editor, help and about.
#include <algorithm>
#include <cstdio>

#include "core/files.h"
#include "core/winutil.h"
#include "editor/document_view.h"
#include "editor/optical_editor.h"
#include "editor/palettes.h"
#include "editor/startup.h"
#include "editor/view_commands.h"
#include "model/system.h"
#include "platform/user/help.h"
#include "platform/user/msgbox.h"
#include "trace/beams.h"

// Position matters: CommandFlag turns an id's place here into its index in CommandFlags. An id
// that is missing from this list has no flag, so CeCommand leaves it enabled and SetFlag ignores
// it.
const UINT CommandIds[CommandCount] = {
    10045, 10050, 10065, 10060, 10055, 10035, 10025, 10030, 10020, 13036, 13047, 13056,
    10005, 10015, 10010, 102,   10120, 10115, 106,   107,   108,   13151, 10105, 101,
    10140, 10142, 10135, 10155, 10130, 10145, 10017, 11002, 10018, 10143, 12501, 12201,
    12202, 12500, 10180, 10102, 10103, 10104, 10185, 10190, 10160, 10170, 10177, 10165,
    10175, 10150, 10095, 10085, 10086, 10100, 10075, 10076, 10070};

// Pairs the handler with CeCommand, so the command is greyed by its flag. Entries made with plain
// EV_COMMAND have no enabler in this table.
#define EV_FLAGGED(id, fn) EV_COMMAND(id, fn), EV_COMMAND_ENABLE(id, CeCommand)
// The handler also receives the command id, which lets one method serve several items or be called
// directly with another number, as UpdateUndoMenu does with CmConfigurationsPalette.
#define EV_FLAGGED_AND_ID(id, fn) EV_COMMAND_AND_ID(id, fn), EV_COMMAND_ENABLE(id, CeCommand)

// Several ids can share a handler: the five recent-file items differ only in the id passed on, and
// CmGeneralParameters answers both 10170, which has a flag, and 10172, which has none.
DEFINE_RESPONSE_TABLE1(TOpticalEditor, TDecoratedFrame)
    EV_WM_SIZE, EV_WM_MOVE, EV_WM_SHOWWINDOW, EV_WM_CLOSE, EV_WM_DESTROY, EV_WM_ACTIVATE,
    // File, Edit, Alignment, Resource.
    EV_FLAGGED(10045, CmNewSystem), EV_FLAGGED(10050, CmOpenSystem), EV_FLAGGED(10065, CmSaveSystem),
    EV_FLAGGED(10060, CmSaveSystemAs), EV_FLAGGED(10055, CmPrint), EV_COMMAND(24310, CmExit),
    EV_COMMAND_AND_ID(18000, CmRecentFile), EV_COMMAND_AND_ID(18001, CmRecentFile),
    EV_COMMAND_AND_ID(18002, CmRecentFile), EV_COMMAND_AND_ID(18003, CmRecentFile),
    EV_COMMAND_AND_ID(18004, CmRecentFile),
    EV_FLAGGED(10035, CmUndo), EV_FLAGGED(10025, CmRedo), EV_FLAGGED(10030, CmSelect),
    EV_FLAGGED(10020, CmDelete), EV_FLAGGED(13036, CmCut), EV_FLAGGED(13047, CmCopy),
    EV_FLAGGED(13056, CmPaste),
    EV_FLAGGED(10005, CmAlignSurfaces), EV_FLAGGED(102, CmFlipElement), EV_FLAGGED(10015, CmDecenterSurfaces),
    EV_FLAGGED(10010, CmTiltSurfaces),
    EV_FLAGGED(10120, CmNewSingleSurface), EV_FLAGGED(10115, CmNewElement),
    EV_FLAGGED(106, CmInsertConfiguration), EV_FLAGGED(107, CmAddConfiguration),
    EV_FLAGGED(108, CmDeleteConfiguration), EV_FLAGGED(13151, CmComponentLibrary),
    EV_FLAGGED(10105, CmEditAsTable), EV_FLAGGED(101, CmLensCatalog),
    // Tools, Report, View, Settings, Help.
    EV_FLAGGED(10140, CmPlaneOfBestInstallation), EV_FLAGGED(10142, CmTurnSystem),
    EV_FLAGGED(10135, CmSpotDiagram), EV_FLAGGED(10155, CmAberrations), EV_FLAGGED(10130, CmPsfAndMtf),
    EV_FLAGGED(10145, CmImageSynthesis), EV_FLAGGED(10017, CmBeamAnimation),
    EV_FLAGGED(11002, CmLensAnimation), EV_FLAGGED(10018, CmEditAnimation),
    EV_COMMAND(10172, CmGeneralParameters), EV_FLAGGED(10143, CmNarcissus),
    EV_FLAGGED(12501, CmViewReport), EV_FLAGGED(12201, CmSaveCurrentStep), EV_FLAGGED(12202, CmSaveEachStep),
    EV_FLAGGED(12500, CmCancelSaving),
    EV_FLAGGED(10180, CmRefresh), EV_FLAGGED(10102, CmBaseConfiguration),
    EV_FLAGGED(10103, CmNextConfiguration), EV_FLAGGED(10104, CmPreviousConfiguration),
    EV_FLAGGED(10185, CmSelectZoom), EV_FLAGGED(10190, CmZoomOut), EV_FLAGGED(10160, CmActualSize),
    EV_FLAGGED(10170, CmGeneralParameters), EV_FLAGGED(10177, CmSelectedElementsProperties),
    EV_FLAGGED(10165, CmCardinalPlanes), EV_FLAGGED(10175, CmRealBeams), EV_FLAGGED(10150, Cm3DImage),
    EV_FLAGGED_AND_ID(10095, CmToolsPalette), EV_FLAGGED_AND_ID(10085, CmZoomPalette),
    EV_FLAGGED_AND_ID(10086, CmConfigurationsPalette), EV_FLAGGED(10100, CmSettings),
    EV_FLAGGED(10075, CmHelpContents), EV_FLAGGED(10070, CmAbout),
    // Commands without a menu item.
    EV_COMMAND(10090, CmTableEditor), EV_FLAGGED(10076, CmHelpExamples), EV_COMMAND(13888, CmSetScale),
    EV_COMMAND(10016, CmAnimationPause), EV_COMMAND(13152, CmNothing),
END_RESPONSE_TABLE;

// Every command starts enabled; those that UpdateUndoMenu does not set keep this value unless
// other code calls SetFlag.
void TOpticalEditor::InitCommandFlags() { std::fill(std::begin(CommandFlags), std::end(CommandFlags), 1); }

void TOpticalEditor::InitToolState()
{
    ToolState.ActiveTool = ToolState.Spare = ToolState.ToolMode = 0;
}

// Releases the active tool when a different command takes over, then records the new one. An
// active tool equal to keepCommand keeps its button down and, for Select, its selection; otherwise
// both buttons are raised. Passing 0 for both commands simply ends whatever tool is active.
void TOpticalEditor::SwitchTool(TToolState& tools, TWindow*, int newCommand, int keepCommand)
{
    if (tools.ActiveTool != 0 && tools.ActiveTool != newCommand) {
        if (tools.ActiveTool != keepCommand && tools.ToolsPalette) {
            tools.ToolsPalette->SetButtonState(tools.ActiveTool, TButtonGadget::Up);
            tools.ToolsPalette->SetButtonState(keepCommand, TButtonGadget::Up);
        }
        // Leaving Select also removes its marks and returns to hover mode. A caller that starts a
        // tool must therefore set its own ToolMode after this call, as CmSelect does.
        if (tools.ActiveTool == CmSelectTool && keepCommand != CmSelectTool && MainEditor) {
            DrawRays(MainEditor->Document, *MainEditor->Canvas);
            MainEditor->Canvas->EnableSelection(false);
            tools.ToolMode = ModeHover;
        }
    }
    tools.ActiveTool = newCommand;
}

int* TOpticalEditor::CommandFlag(UINT id)
{
    // The result is null for an id outside the list, so callers must test it before use.
    const UINT* found = std::find(std::begin(CommandIds), std::end(CommandIds), id);
    return found == std::end(CommandIds) ? nullptr : &CommandFlags[found - std::begin(CommandIds)];
}

void TOpticalEditor::CeCommand(TCommandEnabler& enabler)
{
    const int* flag = CommandFlag(enabler.GetId());
    // Commands without a flag stay enabled.
    enabler.Enable(!flag || *flag != 0);
}

void TOpticalEditor::SetFlag(UINT id, int value)
{
    if (int* flag = CommandFlag(id))
        *flag = value;
}

// Before the window exists, OwnMenu stands in for its menu. Check marks hold state here, such as
// whether Select is on, so they need a menu even without a window.
HMENU TOpticalEditor::Menu() const { return GetHandle() ? GetMenu(GetHandle()) : OwnMenu; }

void TOpticalEditor::SetMenuCheck(UINT id, bool checked)
{
    CheckMenuItem(Menu(), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The palettes' buttons follow the document, the tools and the windows open.
void TOpticalEditor::UpdatePaletteButtons(bool empty)
{
    const int c = Document.CurrentConfiguration, n = Document.ConfigurationCount();
    if (TToolsBox* tools = ToolState.ToolsPalette) {
        // Sets the common state first; the single buttons below are exceptions to it and would be
        // overwritten if this came later.
        tools->EnableAllButtons(!empty);
        if (empty) {
            tools->EnableButton(10090, SystemLoaded == 1);
        } else {
            tools->EnableButton(11002, !Document.Options.BeamAnimationRunning);
            tools->EnableButton(10017, !Document.Options.LensAnimationRunning);
            tools->EnableButton(10130, !Document.Info.EnablePipe);
            tools->EnableButton(10145, !Document.Info.EnablePipe);
            // Delete needs both an enabled selection and configuration 0; the two buttons for
            // adding elements need only configuration 0.
            tools->EnableButton(10020, Canvas->IsSelectionEnabled() && c == 0);
            tools->EnableButton(10120, c == 0);
            tools->EnableButton(10115, c == 0);
        }
        tools->SetButtonState(10090, TableEditorFolder ? TButtonGadget::Down : TButtonGadget::Up);
        tools->SetButtonState(10150, Viewer3D ? TButtonGadget::Down : TButtonGadget::Up);
        // Runs after the EnablePipe lines above, so a pressed PSF or image synthesis button has
        // the last word on disabling the other.
        if (tools->GetButtonState(10130) == TButtonGadget::Down)
            tools->EnableButton(10145, false);
        if (tools->GetButtonState(10145) == TButtonGadget::Down)
            tools->EnableButton(10130, false);
    }
    if (TAlignmentBox* zoom = ToolState.ZoomPalette)
        zoom->EnableAllButtons(Document.SurfaceCount() > 0);
    if (TConfigBox* config = ToolState.ConfigurationsPalette) {
        if (empty)
            config->EnableAllButtons(false);
        // With a single configuration there is nothing to step to or delete, so only Insert
        // remains.
        if (n <= 1) {
            config->EnableAllButtons(false);
            config->EnableButton(106, true);
        } else {
            // Configurations count from 0. With three of them, c = 0 allows Next but not Previous
            // or Delete, and c = 2 allows Previous and Delete but not Next.
            config->EnableButton(10104, c > 0);
            config->EnableButton(10103, c < n - 1);
            config->EnableButton(108, c != 0);
        }
    }
}

void TOpticalEditor::UpdateUndoMenu()
{
    // A system without surfaces counts as empty even when one is loaded.
    const bool empty = Document.SurfaceCount() == 0 || SystemLoaded == 0;
    const int c = Document.CurrentConfiguration, n = Document.ConfigurationCount();
    SetMenuCheck(10142, Document.Info.TurnSystem != 0);
    if (empty) {
        for (UINT id : {10030, 10005, 10015, 10010, 10120, 10115, 13151, 10140, 10135, 10155, 10130, 10185, 10190,
                        10160, 10165, 10175, 10150, 10170, 10177})
            SetFlag(id, 0);
    } else {
        // A running animation greys the other one's command and button.
        SetFlag(11002, Document.Options.BeamAnimationRunning ? 0 : 1);
        SetFlag(10017, Document.Options.LensAnimationRunning ? 0 : 1);
        EnableToolsButton(*this, 11002, !Document.Options.BeamAnimationRunning);
        EnableToolsButton(*this, 10017, !Document.Options.LensAnimationRunning);
        // Both flags start from EnablePipe here; the tests for open windows further down can only
        // switch them off again.
        const int psf = Document.Info.EnablePipe ? 0 : 1;
        SetFlag(10130, psf);
        SetFlag(10145, psf);
        SetFlag(10030, 1);
        SetFlag(13151, 1);
        SetFlag(10120, c == 0 ? 1 : 0);
        SetFlag(10115, c == 0 ? 1 : 0);
        for (UINT id : {10005, 10015, 10010, 10140, 10135, 10185, 10190, 10160, 10165, 10155, 10175, 10150, 10170,
                        10177})
            SetFlag(id, 1);
        if (Document.Options.ViewPropertiesOfSelectedElements)
            SetMenuCheck(10177, true);
    }
    if (TableEditorFolder) {
        SetMenuCheck(10105, true);
    } else {
        SetMenuCheck(10105, false);
        SetMenuCheck(10170, false);
    }
    SetMenuCheck(10150, Viewer3D != nullptr);
    // Called after the menu checks but before the remaining flags, as the buttons are worked out
    // from the document, the tools and the open windows, not from CommandFlags.
    UpdatePaletteButtons(empty);
    // The PSF window and image synthesis exclude each other.
    if (PsfFolder)
        SetFlag(10145, 0);
    // This test and the one before it must follow the branch above, which would otherwise set
    // 10130 and 10145 back to 1.
    if (TestObjectFolder)
        SetFlag(10130, 0);
    // The configuration commands follow the configuration shown.
    if (n <= 1) {
        for (UINT id : {10102, 10103, 10104, 108})
            SetFlag(id, 0);
        SetFlag(106, 1);
        SetFlag(107, 1);
        CmConfigurationsPalette(2);
    } else {
        SetFlag(10102, 1);
        SetFlag(10104, c > 0 ? 1 : 0);
        SetFlag(10103, c < n - 1 ? 1 : 0);
        SetFlag(108, c != 0 ? 1 : 0);
    }
    // Undo and Redo with the labels of their steps, from the ring's own rule.
    const STRING undo = Document.UndoMenuText(), redo = Document.RedoMenuText();
    // The id is given twice: first to find the item, then as the id of the item that replaces it.
    // Without the second the command would no longer reach its handler.
    ModifyMenu(Menu(), 10035, MF_BYCOMMAND | MF_STRING, 10035, undo.c_str());
    // The exact wording decides whether the command is enabled, so a change to this text in the
    // document's UndoMenuText has to be made here too; the same holds for Redo below.
    SetFlag(10035, undo != "Can't Undo" ? 1 : 0);
    ModifyMenu(Menu(), 10025, MF_BYCOMMAND | MF_STRING, 10025, redo.c_str());
    SetFlag(10025, redo != "Can't Redo" ? 1 : 0);
    // Save, Save As and Print are enabled even for an empty document.
    for (UINT id : {10065, 10060, 10055})
        SetFlag(id, 1);
    // Delete, Cut, Copy and Flip need a selection, so SelectionActive must be up to date before
    // this method runs.
    for (UINT id : {10020, 13036, 13047, 102})
        SetFlag(id, Document.SelectionActive ? 1 : 0);
    // Paste stays off both when no clipboard has been created and when it holds no surfaces.
    SetFlag(13056, ElementClipboard && ElementClipboard->SurfaceCount() > 0 ? 1 : 0);
}

STRING TOpticalEditor::GetTitle()
{
    STRING configuration;
    // The configuration is named only when there is a choice. Numbers are shown from 1, so index 0
    // of 3 reads "Configuration: 1/3".
    if (Document.ConfigurationCount() > 1) {
        char text[64];
        std::snprintf(text, sizeof text, ", Configuration: %-d/%-d", Document.CurrentConfiguration + 1,
                      Document.ConfigurationCount());
        configuration = text;
    }
    const STRING scale =
        FormatScaleLabel(Canvas->PixelsPerInch(), Canvas->ImageWidth(), Document.Xmin, Document.Xmax);
    STRING title = "Kalmo - " + Document.Name + configuration + scale;
    if (Document.Info.TurnSystem)
        title += ", Turned";
    // Besides returning the text, the method sets it as the window caption, so calling it has a
    // visible effect.
    SetCaption(title.c_str());
    return title;
}

void TOpticalEditor::StopOptimization()
{
    auto& services = Services();
    // Does nothing unless the table editor is open and reports a running optimisation. The service
    // pointers may be unset, so each is tested before it is called.
    if (TableEditorFolder && services.OptimizationRunning && services.OptimizationRunning(TableEditorFolder) &&
        services.CmOptimize)
        services.CmOptimize(TableEditorFolder);
}

void TOpticalEditor::CmTableEditor()
{
    // Leaves the active tool; a selection made with Select stays.
    ToolState.ActiveTool = 0;
    auto& services = Services();
    // Works as a toggle with three outcomes: no editor creates one, a minimised editor is restored
    // and kept, and an open one is closed. Without a restore service an existing editor is treated
    // as open.
    if (!TableEditorFolder) {
        if (services.CreateTableEditor)
            TableEditorFolder = services.CreateTableEditor(*this);
    } else if (!services.RestoreTableEditorIfMinimised || !services.RestoreTableEditorIfMinimised(TableEditorFolder)) {
        if (services.CloseTableEditor)
            services.CloseTableEditor(TableEditorFolder);
        // Cleared even when there is no close service, since this pointer is what the rest of the
        // class takes as the sign of an open editor.
        TableEditorFolder = nullptr;
    }
    // Must follow the change of TableEditorFolder, from which the menu check and the palette
    // button are set.
    UpdateUndoMenu();
    DrawCanvas(!Document.Options.BeamAnimationRunning && !Document.Options.LensAnimationRunning);
}

void TOpticalEditor::CmHelpContents() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTENTS, 0); }

void TOpticalEditor::CmHelpExamples()
{
    // The examples file is looked for in the same directory as the main help file.
    const STRING examples = GetFileDirectory(HelpFileName) + "/examples.hlp";
    // 3060 is a topic number inside the examples file, so the two have to be kept in step.
    WinHelp(GetHandle(), examples.c_str(), HELP_CONTEXT, 3060);
}

void TOpticalEditor::CmAbout()
{
    TAboutDlg about(this);
    // Execute runs the dialog modally and returns once it is closed, so a local object lives long
    // enough.
    about.Execute();
}
