// Loading a system into the document, the new system, opening, saving, the
// recent systems of the File menu, the save question that New, Open and
// closing ask first, printing and the component library.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "core/files.h"
#include "core/folders.h"
#include "core/winutil.h"
#include "editor/optical_editor.h"
#include "platform/system/fileinfo.h"
#include "platform/user/cursor.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "ui/file_chooser.h"

namespace {

// The extension is compared without its dot and in either case, so "lens.OS" passes and "lens.osx"
// does not.
bool ExtensionIsOs(const STRING& name)
{
    const STRING extension = GetFileExtension(name);
    return extension.size() == 2 && (extension[0] == 'o' || extension[0] == 'O') &&
           (extension[1] == 's' || extension[1] == 'S');
}

bool CanBeOpened(const STRING& name)
{
    // Opened for reading and closed at once: a pure test that never creates the file.
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

constexpr const char* SystemFilter = "Optical System (*.os)|*.os|All files (*.*)|*.*|";
constexpr UINT ExitCommand = 24310;
// Menu entry k has the command 18000 + k, and CmRecentFile subtracts the base again: 18002 means
// slot 2, the third name.
constexpr UINT FirstRecentCommand = 18000;
constexpr int ShownRecentFiles = 5;

void Warn(HWND owner, const STRING& text, UINT icon = MB_ICONEXCLAMATION)
{
    MessageBox(owner, text.c_str(), "Warning", MB_OK | icon);
}

}  // namespace

bool TOpticalEditor::SaveQuestion()
{
    // False comes from Cancel alone; the commands that ask then return before they touch the
    // document.
    if (!IsModified())
        return true;
    const int answer =
        MessageBox(GetHandle(), "Save Optical System?", "Kalmo", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        CmSaveSystem();
    return true;
}

// Returns 0 when the file is refused or gives no usable system, otherwise the result of
// SaveUndoStep. A 0 can thus also mean that the system is loaded but its first undo step was not
// saved; CmOpenSystem tells the cases apart by the number of surfaces.
int TOpticalEditor::LoadSystem(STRING name, int draw, int read)
{
    // A file that is not a system, or one that cannot be read, leaves the
    // document as it is.
    if (!ExtensionIsOs(name) || IsPlaceholderName(name) || !CanBeOpened(name))
        return 0;
    // Past this point the former document is given up, so a later return of 0 leaves it emptied or
    // partly filled. Each return from here on has to restore the arrow cursor.
    SetWaitCursor();
    if (Canvas->IsSelectionEnabled())
        Canvas->EnableSelection(false);
    // Has to come before the document is reset and its surfaces are deleted.
    StopOptimization();
    Document.Reset();
    Document.DeleteSurfaces();
    Document.Info.EnablePipe = 0;
    Document.Configurations = Mem<TConfigurationParameters>();

    // A system whose preparation failed (a glass missing) is loaded all the
    // same, so that it can be mended; the preparation's box named the glass.
    int surfacesRead = 0;
    Document.ReadFile(name.c_str(), read, 0, &surfacesRead);
    if (!surfacesRead) {
        SetArrowCursor();
        return 0;
    }
    // Two surfaces or fewer count as no system, the same limit that CmSaveSystem and
    // CmSaveSystemAs apply.
    if (Document.SurfaceCount() <= 2) {
        SetArrowCursor();
        MessageBeep(MB_SIMPLEBEEP);
        MessageBox(GetHandle(), "System is empty!", "Warning", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // This is only a warning; loading goes on whatever glass is named.
    const STRING glasses = Document.FindNonTransparentGlasses();
    if (!glasses.empty())
        MessageBox(GetHandle(), ("Glass " + glasses + "\nis not transparent in spectral range!").c_str(), "Warning",
                   MB_OK | MB_ICONEXCLAMATION);
    // Posted and not sent, so the command is queued instead of running here, before the elements
    // are built.
    PostMessage(WM_COMMAND, 10180);
    Document.BuildElements(1);
    Document.Prepare();
    Document.CurrentConfiguration = 0;
    Document.StoreConfiguration(-1);
    Canvas->SetDocument(&Document);
    Canvas->SetToolState(&ToolState);
    Document.BeamSet.Clear();
    Document.BeamSet.SetMode(1);
    Document.BeamSet.Init(Document.Info.Nray, Document.Info.ObjectFinite);

    auto& services = Services();
    // An open spot diagram is deleted and, after the drawing, created anew for the loaded system
    // with the same SpotSettings. The service functions may be unset, so each is tested before its
    // call.
    const bool spotWasOpen = SpotDiagram != nullptr;
    if (spotWasOpen && services.DeleteSpotDiagram)
        services.DeleteSpotDiagram(SpotDiagram);
    SpotDiagram = nullptr;
    if (draw)
        Canvas->Draw(Document, EditorWhite, EditorWhite, EditorBlue, 1);
    if (spotWasOpen && services.CreateSpotDiagram)
        SpotDiagram = services.CreateSpotDiagram(*this, Document, SpotSettings);
    // The aberrations window stays open, unlike the spot diagram: its controls are brought up to
    // date first, then its drawing.
    if (AberrationsWindow) {
        if (services.UpdateControls)
            services.UpdateControls(AberrationsWindow);
        if (services.DrawAberrations)
            services.DrawAberrations(AberrationsWindow);
    }

    ToolState.ToolMode = 0;
    Document.LayoutChanged = 0;
    // Old temporary files go before the first undo step of the new system is saved, in the same
    // order as in CmNewSystem.
    DeleteTempFiles();
    SetArrowCursor();
    const int r = Document.SaveUndoStep("");
    UpdateUndoMenu();
    return r;
}

void TOpticalEditor::CmNewSystem()
{
    if (!SaveQuestion())
        return;
    StopOptimization();
    // Kept now because Document.Name is replaced below, while the old name is needed at the very
    // end.
    const STRING oldName = Document.Name;
    LeaveSelectionTool();

    Document.Reset();
    TOpticalSystemInformation& info = Document.Info;
    info.Coord = 0;
    info.Difrac = 1;
    info.DrawAllRays = 0;
    info.ShowPupils = 0;
    info.N1 = 1.0;
    info.Naper = 1;
    info.EntrancePupilDiameter = info.ExitPupilDiameter = info.FocalLength = info.BackFocalDistance = 0.0;
    info.Magnification = info.PupilArea = info.Dentr = 0.0;
    info.Discrete = 0.0;
    info.MonochromeSystem = 1;
    info.TurnSystem = 0;
    info.Nray = 5;
    info.Unit = 0;
    info.Nd = 256;
    info.ShowRecommendation = 1;
    info.ObjectFinite = 0;
    info.ImageFinite = 1;
    info.AutoSetPupilParameters = 1;
    info.Temperature = 20.0;
    info.Pressure = 760.0;
    info.AlfaM = Mem<double>(1, 1);
    info.AlfaM.data[0] = 0.0;
    info.Spectrum = Mem<TSpectralInfo>(1, 1);
    info.Spectrum.data[0] = TSpectralInfo{0.54, 1.0};
    // Repeats the wavelength of the single spectrum entry; the two are set separately and have to
    // be changed together.
    info.LambdaW = 0.54;
    SystemModified = 1;

    // Centres the vertical range on zero with the larger bound as its full height: -10 to 30 gives
    // m = 30 and a range of -15 to 15.
    const double m = std::max(std::fabs(Document.Ymin), std::fabs(Document.Ymax));
    Document.Ymin = -m / 2;
    Document.Ymax = m / 2;
    Canvas->ResetClip();
    Canvas->SetPenColor(Canvas->OutlineColor());
    Canvas->Clear();
    SetCaption("Kalmo - Untitled");
    Document.Configurations = Mem<TConfigurationParameters>();
    Document.Name = UntitledSystemName();
    // Removes an untitled file left in the program folder, whatever the case of its name.
    DeleteFileIfExists(FindFileNoCase(ProgramDirectory, "untitled.os"));
    Document.MakeNew();
    Canvas->Draw(Document, EditorWhite, EditorWhite, EditorBlue, 1);
    CmActualSize();
    CmToolsPalette(1);
    CmZoomPalette(1);
    CmConfigurationsPalette(2);
    UpdateUndoMenu();
    DeleteTempFiles();
    if (Document.SurfaceCount() > 0 && !Document.SaveUndoStep(""))
        MessageBox(GetHandle(), "Directory is marked as read-only!", "Warning", MB_OK | MB_ICONEXCLAMATION);

    auto& services = Services();
    // An open table editor is reused: a running optimization is disabled there before its pages
    // are refreshed. Otherwise a new one is opened.
    if (TableEditorFolder) {
        if (services.OptimizationRunning && services.OptimizationRunning(TableEditorFolder) &&
            services.CmDisableAll)
            services.CmDisableAll(TableEditorFolder);
        if (services.RefreshPages)
            services.RefreshPages(TableEditorFolder);
    } else {
        CmTableEditor();
    }
    // Has to follow the change of Document.Name, since the menu builder removes any recent name
    // equal to the current one and would drop the old name again.
    AddRecentFile(oldName);
}

void TOpticalEditor::LeaveSelectionTool()
{
    if (!Canvas->IsSelectionEnabled())
        return;
    ToolState.ActiveTool = 0;
    // Simulates a click far outside the picture, sent so that the canvas has handled it before
    // this returns. MAKELPARAM packs 16-bit halves, and 30000 still fits a signed one, whose limit
    // is 32767.
    Canvas->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(30000, 30000));
}

void TOpticalEditor::AddRecentFile(const STRING& oldName)
{
    if (oldName.empty() || IsPlaceholderName(oldName))
        return;
    // A name already in the list may now be there twice; BuildRecentFilesMenu keeps the copy
    // nearest the front, which is this one.
    Mem<STRING>::InsertAt(RecentFiles, 0, oldName);
    BuildRecentFilesMenu();
}

void TOpticalEditor::CmOpenSystem()
{
    const STRING oldName = Document.Name;
    if (!SaveQuestion())
        return;
    TFileName chooser(this, SystemFilter, 0);
    // The default folder, replaced below by that of the current system when it has a real name.
    SystemsFolder = ProgramDirectory + "/os";
    if (!Document.Name.empty() && !IsUntitledName(Document.Name)) {
        chooser.SetFileName(GetFileName(Document.Name));
        SystemsFolder = GetFileDirectory(Document.Name);
    }
    chooser.SetInitialDir(SystemsFolder);
    const STRING chosen = chooser.Execute(0);
    if (chosen.empty())
        return;
    // A file refused unread (another extension, the placeholder, one that
    // cannot be opened) leaves the system and its name as they were.
    const bool refused = !ExtensionIsOs(chosen) || IsPlaceholderName(chosen) || !CanBeOpened(chosen);
    // The result 0 alone does not show whether the former system survived, which is why the
    // refusal was tested beforehand.
    const int r = LoadSystem(chosen, 0, 0);
    SystemsFolder = GetFileDirectory(chosen);
    if (refused)
        return;
    // The name is taken over even after a failed load, as the former system is gone by then.
    Document.Name = chosen;
    if (r == 0) {
        SetCaption(GetTitle().c_str());
        SystemLoaded = 0;
        // More than two surfaces with a result of 0 means the system was read and only its undo
        // step failed, hence this warning about writing.
        if (Document.SurfaceCount() > 2)
            Warn(GetHandle(), "File " + chosen + " is marked as read-only\n\tor can't create!\nSave file and continue your work.");
        UpdateUndoMenu();
        return;
    }
    SystemLoaded = 1;
    POINT cursor;
    GetCursorPos(&cursor);
    ::ScreenToClient(Canvas->GetHandle(), &cursor);
    // The drag start is set to the present cursor position in canvas coordinates, so no point from
    // the former system remains.
    Document.DragStartX = cursor.x;
    Document.DragStartY = cursor.y;
    Document.WriteFile((WorkingDirectory + "/~~system.tmp").c_str());
    PostMessage(WM_COMMAND, 10160);
    LeaveSelectionTool();
    if (Document.SurfaceCount() > 0) {
        CmToolsPalette(1);
        CmZoomPalette(1);
        CmConfigurationsPalette(2);
        CmConfigurationsPalette(Document.ConfigurationCount() > 1 ? 1 : 0);
        UpdateUndoMenu();
    }
    AddRecentFile(oldName);
}

void TOpticalEditor::CmSaveSystemAs()
{
    if (Document.SurfaceCount() <= 2) {
        Warn(GetHandle(), "System not exist!");
        return;
    }
    TFileName chooser(this, SystemFilter, 1);
    chooser.SetInitialDir(Document.Name.empty() ? ProgramDirectory + "/os" : GetFileDirectory(Document.Name));
    chooser.SetDefaultExt("os");
    if (!Document.Name.empty() && !IsUntitledName(Document.Name))
        chooser.SetFileName(GetFileName(Document.Name));
    const STRING chosen = chooser.Execute(0);
    if (chosen.empty())
        return;
    const STRING oldName = Document.Name;
    // Changed before AddRecentFile, which would otherwise find the old name to be the current one
    // and lose it.
    Document.Name = chosen;
    AddRecentFile(oldName);
    // CmSaveSystem does the writing and calls back here for an untitled name, so choosing such a
    // name brings up the chooser again.
    CmSaveSystem();
    SetCaption(GetTitle().c_str());
    UpdateUndoMenu();
}

void TOpticalEditor::CmRecentFile(UINT id)
{
    // An id below the base wraps round in unsigned arithmetic and becomes negative in the cast:
    // 17999 gives -1 and is rejected by the next test.
    const int i = static_cast<int>(id - FirstRecentCommand);
    if (i < 0 || i >= RecentFiles.rows || !SaveQuestion())
        return;
    const STRING oldName = Document.Name;
    // A copy, because the removals below shift the slots.
    const STRING chosen = RecentFiles.data[i];
    if (!LoadSystem(chosen, 1, 0)) {
        Warn(GetHandle(), "System '" + chosen + "' does not exist!", MB_ICONINFORMATION);
        // The failed load may have emptied the document, so after the entry is dropped the former
        // system is read again from its file.
        Mem<STRING>::Remove(RecentFiles, i);
        BuildRecentFilesMenu();
        // The system read again keeps its path, not the name stored in it.
        if (LoadSystem(oldName, 1, 0))
            Document.Name = oldName;
        return;
    }
    Document.Name = chosen;
    // Removed before the old name goes in at the front, which would move the chosen entry to i +
    // 1.
    Mem<STRING>::Remove(RecentFiles, i);
    // The placeholder is not listed; its file is deleted instead.
    if (IsPlaceholderName(oldName))
        DeleteFileIfExists(oldName);
    else
        Mem<STRING>::InsertAt(RecentFiles, 0, oldName);
    BuildRecentFilesMenu();
    if (TableEditorFolder)
        Document.WriteFile((WorkingDirectory + "/~~system.tmp").c_str());
}

void TOpticalEditor::BuildRecentFilesMenu()
{
    HMENU file = GetSubMenu(Menu(), 0);
    if (!file)
        return;
    // The current system is never among the recent ones, nor is a name
    // twice; empty slots end the list.
    for (int i = 0; i < RecentFiles.rows;) {
        if (RecentFiles.data[i] == Document.Name)
            Mem<STRING>::Remove(RecentFiles, i);
        else
            ++i;
    }
    // Names behind the first empty slot are neither compared nor shown.
    int n = 0;
    while (n < RecentFiles.rows && !RecentFiles.data[n].empty())
        ++n;
    // Runs backwards so that a removal does not make the loop skip a name, and the earlier, more
    // recent copy stays: A, B, A becomes A, B with n = 2.
    for (int i = 0; i < n; ++i)
        for (int j = n - 1; j > i; --j)
            if (RecentFiles.data[j] == RecentFiles.data[i]) {
                Mem<STRING>::Remove(RecentFiles, j);
                --n;
            }

    const int count = GetMenuItemCount(file);
    int exitPosition = 0;
    for (int k = 0; k < std::min(count, 20); ++k)
        if (GetMenuItemID(file, k) == ExitCommand)
            exitPosition = k;
    // Deletes Exit and all behind it, always at the same position because later items move up.
    // Exit and the recent names are then appended afresh, so an item placed after Exit by other
    // means would not last.
    while (GetMenuItemCount(file) > exitPosition)
        DeleteMenu(file, exitPosition, MF_BYPOSITION);
    AppendMenu(file, MF_STRING, ExitCommand, "&Exit");
    if (n == 0)
        return;
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    // The command number carries the slot index, so the menu has to be rebuilt whenever the list
    // changes. The digit after the ampersand makes the keys 1 to 5 select an entry.
    for (int k = 0; k < std::min(n, ShownRecentFiles); ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "&%d ", k + 1);
        AppendMenu(file, MF_STRING, FirstRecentCommand + k, (text + RecentFiles.data[k]).c_str());
    }
}

void TOpticalEditor::CmPrint()
{
    // Two surfaces are enough for printing, whereas saving asks for at least three.
    if (Document.SurfaceCount() < 2) {
        MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    if (Services().PrintSystem)
        Services().PrintSystem(*this);
}

void TOpticalEditor::CmComponentLibrary()
{
    if (Services().ComponentLibrary)
        Services().ComponentLibrary(*this, Document);
}

void TOpticalEditor::CmSaveSystem()
{
    if (Document.SurfaceCount() <= 2) {
        MessageBox(GetHandle(), "System not exist!", "Warning", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (Document.Name.empty() || IsUntitledName(Document.Name)) {
        CmSaveSystemAs();
        return;
    }
    // A file marked read-only is not written, even where the user could;
    // any other failure is said with the system's reason.
    const auto info = plat::GetFileInfo(Document.Name.c_str());
    // A file that does not exist yet has no info and goes on to the writing, which creates it.
    // LayoutChanged is cleared only after a successful write, and errno is read directly after the
    // failed one, before another call can change it.
    if (info && info->readOnly)
        Warn(GetHandle(), "File is marked as read-only!");
    else if (Document.WriteFile(Document.Name.c_str()))
        Document.LayoutChanged = 0;
    else
        Warn(GetHandle(), WithSystemReason("File " + Document.Name + " could not be written", errno));
    // Runs after a failed save as well as after a successful one.
    CmRefresh();
}
