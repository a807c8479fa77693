/*
 * Plugs the spot diagram and the aberrations window into the editor's service table, so that the
 * editor can create, redraw and delete them through plain function slots. A create slot hands back
 * a raw pointer, which the matching delete slot destroys and frees. The slots that take a window
 * accept null and then do nothing or return null.
 */
#include "analysis/install.h"

#include "analysis/aberrations_window.h"
#include "analysis/spot_diagram.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "editor/text_report.h"

void InstallAnalysisWindows()
{
    EditorServices& s = Services();
    s.CreateSpotDiagram = [](TOpticalEditor& editor, TSystemImage& document, TSpotDiagramPar& settings) {
        auto* window = new TSpotDiagram(&editor, &document, &settings);
        window->Create();
        window->ShowWindow(SW_SHOW);
        return window;
    };
    s.DeleteSpotDiagram = [](TSpotDiagram* window) {
        if (!window)
            return;
        // The answer of CanClose is dropped, so the window goes whatever it says.
        window->CanClose();
        window->Destroy();
        delete window;
    };
    s.DrawSpots = [](TSpotDiagram* window) {
        if (window)
            window->DrawSpots();
    };
    s.CreateAberrations = [](TOpticalEditor& editor, TSystemImage& document) {
        auto* window = new TShowTumoAberrationsDlg(&editor, &document);
        window->Create();
        window->ShowWindow(SW_SHOW);
        return window;
    };
    s.DeleteAberrations = [](TShowTumoAberrationsDlg* window) {
        if (!window)
            return;
        window->CanClose();
        window->Destroy();
        delete window;
    };
    s.UpdateControls = [](TShowTumoAberrationsDlg* window) {
        if (window)
            window->UpdateControls();
    };
    s.DrawAberrations = [](TShowTumoAberrationsDlg* window) {
        if (window)
            window->DrawAberrations();
    };
    s.SpotPicture = [](TSpotDiagram* window) -> TGraphWindow* { return window ? window->GetPicture() : nullptr; };
    s.AberrationGraph = [](TShowTumoAberrationsDlg* window, int i) -> TGraphWindow* {
        // Indices other than 0 and 1 give null and never reach GetGraph.
        return window && (i == 0 || i == 1) ? window->GetGraph(i) : nullptr;
    };
}
