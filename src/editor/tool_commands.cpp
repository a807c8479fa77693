// The Tools menu: the analysis windows opened and closed on the edited
// system, the plane of best installation, the turn of the system and the
// narcissus analysis.
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/optical_editor.h"
#include "editor/tool_commands.h"
#include "editor/view_commands.h"
#include "model/system.h"
#include "platform/user/cursor.h"
#include "platform/user/msgbox.h"

namespace {

void Beep() { MessageBeep(MB_SIMPLEBEEP); }

// Below this radius in magnitude a mirror counts as flat.
constexpr double FlatMirrorRadius = 1e-4;

}  // namespace

bool NarcissusBand(const TOpticalSystemInformation& info, double& low, double& high)
{
    // Both outputs are set before any test, because CmNarcissus goes on with them even after a
    // false result. At 10.6 um the band is 8 to 14, at 4.2 um it is 3 to 5, and at 0.55 um it
    // stays 8 to 14 with false returned.
    low = 8.0;
    high = 14.0;
    if (info.MonochromeSystem) {
        const double lambda = info.LambdaW;
        if (lambda >= 8 && lambda < 14)
            return true;
        if (lambda >= 3 && lambda < 5) {
            low = 3.0;
            high = 5.0;
            return true;
        }
        return false;
    }
    const TSpectralInfo* first = info.Spectrum.data;
    const TSpectralInfo* last = first + info.Spectrum.rows * info.Spectrum.cols;
    // An empty table keeps 8 to 14 and counts as success. Without this return minmax_element would
    // give back the end pointer, which is dereferenced below.
    if (first == last)
        return true;
    const auto [smallest, largest] =
        std::minmax_element(first, last, [](const TSpectralInfo& a, const TSpectralInfo& b) { return a.Lambda < b.Lambda; });
    low = smallest->Lambda;
    high = largest->Lambda;
    return true;
}

// A radius near zero stands for a flat surface in this test. With 6 surfaces and the first flat
// mirror at index 2 the result is 4; without a flat mirror it is 5.
int NarcissusScannerSurface(const TOpticalSystem& system)
{
    const int n = system.SurfaceCount();
    for (int i = 0; i < n; ++i) {
        const TGeneralParameters& g = system.Surfaces.data[i]->General;
        if (g.Reflect && std::fabs(g.R) < FlatMirrorRadius)
            return n - i;
    }
    return n - 1;
}

void TOpticalEditor::CmSpotDiagram()
{
    if (Document.SurfaceCount() < 2) {
        Beep();
        return;
    }
    auto& services = Services();
    if (!SpotDiagram) {
        if (services.CreateSpotDiagram)
            SpotDiagram = services.CreateSpotDiagram(*this, Document, SpotSettings);
    } else {
        if (services.DeleteSpotDiagram)
            services.DeleteSpotDiagram(SpotDiagram);
        SpotDiagram = nullptr;
    }
    // Mark and button follow the pointer, so a window that was not created leaves both off.
    SetMenuCheck(10135, SpotDiagram != nullptr);
    SetToolsButton(*this, 10135, SpotDiagram != nullptr);
}

// Shared by the PSF and MTF folder and image synthesis, which exclude each
// other: the one opened disables the other's command.
template <class Folder>
void TOpticalEditor::ToggleFolder(Folder*& folder, const std::function<Folder*(TOpticalEditor&, TSystemImage&)>& create,
                                  const std::function<HWND(Folder*)>& window, UINT other)
{
    if (Document.SurfaceCount() < 2 || Document.Info.EnablePipe) {
        Beep();
        return;
    }
    // The window handle decides between opening and closing: a folder pointer without a window
    // counts as closed, and the folder is created anew.
    const HWND open = folder && window ? window(folder) : nullptr;
    if (!open) {
        if (create)
            folder = create(*this, Document);
        if (folder) {
            SetFlag(other, 0);
            EnableToolsButton(*this, int(other), false);
            // Only the other command's id is passed in, so the own button is the second of the
            // pair: 10145 gives 10130, and 10130 gives 10145.
            SetToolsButton(*this, other == 10145 ? 10130 : 10145, true);
        }
    } else {
        ::SendMessage(open, WM_COMMAND, IDCANCEL, 0);
    }
}

// Takes back the three states ToggleFolder set on opening. When closing, ToggleFolder only sends
// IDCANCEL to the window, so the other command stays disabled until this runs.
void TOpticalEditor::FolderClosed(UINT own, UINT other)
{
    SetFlag(other, 1);
    EnableToolsButton(*this, int(other), true);
    SetToolsButton(*this, int(own), false);
}

void TOpticalEditor::CmPsfAndMtf()
{
    auto& windows = WindowServices();
    ToggleFolder(PsfFolder, windows.CreatePsfFolder, windows.PsfFolderWindow, 10145);
}

void TOpticalEditor::CmImageSynthesis()
{
    auto& windows = WindowServices();
    ToggleFolder(TestObjectFolder, windows.CreateTestObjectFolder, windows.TestObjectFolderWindow, 10130);
}

void TOpticalEditor::CmPlaneOfBestInstallation()
{
    if (Document.SurfaceCount() < 2) {
        Beep();
        return;
    }
    Document.BuildRayFans(&Document.Info.AlfaM, nullptr);
    Document.Moved = 1;
    CmRefresh();
    Document.SaveUndoStep("Plane of best installation");
}

void TOpticalEditor::CmTurnSystem()
{
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    Document.TurnSystem();
    // The qualified name calls the Prepare of TOpticalSystem itself, even where a derived class
    // has its own.
    Document.TOpticalSystem::Prepare(Document.Info.LambdaW, 1, 1);
    Document.BuildElements(0);
    Document.SaveUndoStep("Turn system");
    if (AberrationsWindow && Services().UpdateControls)
        Services().UpdateControls(AberrationsWindow);
    CmRefresh();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // CmRefresh updates the undo menu too, but it returns early without a MainEditor; this call
    // covers that case.
    UpdateUndoMenu();
}

void TOpticalEditor::CmNarcissus()
{
    if (Document.SurfaceCount() < 2) {
        Beep();
        return;
    }
    if (!Document.Info.ImageFinite) {
        Beep();
        MessageBox(GetHandle(),
                   "Narcissus effect can't be calculated for this system.\n           Image is not finite!\n",
                   "Warning", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The analysis works on a copy, so the turn below leaves the edited document as it is. The
    // copy dies with this method, so RunNarcissus must be done with it when it returns.
    auto copy = std::make_unique<TSystemImage>();
    copy->Assign(Document, 1);
    int turned = 0;
    if (!copy->Info.ObjectFinite) {
        copy->TurnSystem();
        turned = 1;
    }
    TNarcissusParameters parameters;
    // A wavelength outside both bands only brings a message; the analysis still runs, with 8 to
    // 14.
    if (!NarcissusBand(copy->Info, parameters.BandLow, parameters.BandHigh))
        MessageBox(GetHandle(), "Incorrect spectral interval.", "Narciss message", MB_OK);
    // Taken after the possible turn, so the number refers to the surface order that RunNarcissus
    // receives.
    parameters.ScannerSurface = NarcissusScannerSurface(*copy);
    if (WindowServices().RunNarcissus)
        WindowServices().RunNarcissus(*this, *copy, parameters, turned);
    NarcissusDialog = nullptr;
}
