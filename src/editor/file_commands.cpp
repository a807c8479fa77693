// Loading a system into the document, the new system, saving, and the save
// question that New, Open and closing ask first.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/files.h"
#include "core/folders.h"
#include "core/winutil.h"
#include "editor/optical_editor.h"
#include "platform/user/msgbox.h"

namespace {

bool ExtensionIsOs(const STRING& name)
{
    const STRING extension = GetFileExtension(name);
    return extension.size() == 2 && (extension[0] == 'o' || extension[0] == 'O') &&
           (extension[1] == 's' || extension[1] == 'S');
}

bool CanBeOpened(const STRING& name)
{
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

}  // namespace

bool TOpticalEditor::SaveQuestion()
{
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

int TOpticalEditor::LoadSystem(STRING name, int draw, int read)
{
    // A file that is not a system, or one that cannot be read, leaves the
    // document as it is.
    if (!ExtensionIsOs(name) || IsPlaceholderName(name) || !CanBeOpened(name))
        return 0;
    SetWaitCursor();
    if (Canvas->IsSelectionEnabled())
        Canvas->EnableSelection(false);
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
    if (Document.SurfaceCount() <= 2) {
        SetArrowCursor();
        MessageBeep(MB_SIMPLEBEEP);
        MessageBox(GetHandle(), "System is empty!", "Warning", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    const STRING glasses = Document.FindNonTransparentGlasses();
    if (!glasses.empty())
        MessageBox(GetHandle(), ("Glass " + glasses + "\nis not transparent in spectral range!").c_str(), "Warning",
                   MB_OK | MB_ICONEXCLAMATION);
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
    const bool spotWasOpen = SpotDiagram != nullptr;
    if (spotWasOpen && services.DeleteSpotDiagram)
        services.DeleteSpotDiagram(SpotDiagram);
    SpotDiagram = nullptr;
    if (draw)
        Canvas->Draw(Document, EditorWhite, EditorWhite, EditorBlue, 1);
    if (spotWasOpen && services.CreateSpotDiagram)
        SpotDiagram = services.CreateSpotDiagram(*this, Document, SpotSettings);
    if (AberrationsWindow) {
        if (services.UpdateControls)
            services.UpdateControls(AberrationsWindow);
        if (services.DrawAberrations)
            services.DrawAberrations(AberrationsWindow);
    }

    ToolState.ToolMode = 0;
    Document.LayoutChanged = 0;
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
    const STRING oldName = Document.Name;
    if (Canvas->IsSelectionEnabled()) {
        ToolState.ActiveTool = 0;
        Canvas->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(30000, 30000));
    }

    Document.Reset();
    TOpticalSystemInformation& info = Document.Info;
    info.Coord = 0;
    info.Difrac = 1;
    info.DrawAllRays = 0;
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
    info.LambdaW = 0.54;
    SystemModified = 1;

    const double m = std::max(std::fabs(Document.Ymin), std::fabs(Document.Ymax));
    Document.Ymin = -m / 2;
    Document.Ymax = m / 2;
    Canvas->ResetClip();
    Canvas->SetPenColor(Canvas->OutlineColor());
    Canvas->Clear();
    SetCaption("Kalmo - Untitled");
    Document.Configurations = Mem<TConfigurationParameters>();
    Document.Name = UntitledSystemName();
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
    if (TableEditorFolder) {
        if (services.OptimizationRunning && services.OptimizationRunning(TableEditorFolder) &&
            services.CmDisableAll)
            services.CmDisableAll(TableEditorFolder);
        if (services.RefreshPages)
            services.RefreshPages(TableEditorFolder);
    } else {
        CmTableEditor();
    }
    if (!oldName.empty() && !IsPlaceholderName(oldName)) {
        Mem<STRING>::InsertAt(RecentFiles, 0, oldName);
        NotBuiltYet("BuildRecentFilesMenu", false);
    }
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
    if (Document.WriteFile(Document.Name.c_str()))
        Document.LayoutChanged = 0;
    else
        MessageBox(GetHandle(), "File is marked as read-only!", "Warning", MB_OK | MB_ICONEXCLAMATION);
    CmRefresh();
}
