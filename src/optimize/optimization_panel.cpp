/*
 * Runs the optimizer from the table editor's folder: it edits parameter bounds, keeps them and the
 * functions in a file, and drives a run. CmStartOptimization applies pending edits, checks the
 * settings, opens the progress window and builds the engine; Iterate steps it while pumping
 * messages, and EndRun undoes the run's temporary state. Queue and engine are locals of the start
 * command, reached elsewhere through ActiveRunQueue and the viewer, so these pointers must be
 * cleared before it returns. LightHeights separately traces ray fans to size the surfaces.
 */
#include "optimize/optimization_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/winutil.h"
#include "core/msgqueue.h"
#include "core/numfmt.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "optimize/evaluate.h"
#include "optimize/functions_dialog.h"
#include "optimize/kalmo_optz.h"
#include "optimize/optimization_viewer.h"
#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "platform/user/paint.h"
#include "ui/file_chooser.h"
#include "ui/gauge.h"

extern int OptimizationDone;

namespace optimize {

namespace {

enum : unsigned {
    IDC_OPTIMIZE = 10206, IDC_LEFT = 10207, IDC_RIGHT = 10208, IDC_ENABLEDISABLE = 10209, IDC_DISABLEALL = 10210,
    IDC_FUNCTIONS = 10211, IDC_START = 10212, IDC_LOAD = 10214, IDC_SAVE = 10215, IDC_SHOWEACHSTEP = 10216,
    IDC_HIDDENEDGE = 10217, IDC_SHOWNEDGE = 15000, IDC_AUTOSET = 10002
};
constexpr double kFar = 1e10;
constexpr const char* kParFilter = "Optimization (*.par)|*.par|";

TParameterDescription ToDescription(const dialogs::OptimizationParameter& p)
{
    TParameterDescription d;
    d.Type = p.Type;
    d.Left = p.Left;
    d.Right = p.Right;
    d.Value = p.Value;
    d.Surf = p.Surf;
    d.Config = p.Config;
    return d;
}

double ReadNumber(HWND dialog, int id)
{
    char text[64] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return TextToDouble(text);
}

// The folder's window stretched or shrunk so that its right edge is at the
// left edge of a marker control.
void ResizeToMarker(TWindow& window, int marker)
{
    HWND control = window.GetDlgItem(marker);
    if (!control)
        return;
    RECT m{}, w{};
    GetWindowRect(control, &m);
    GetWindowRect(window.GetHandle(), &w);
    RECT client{};
    GetClientRect(window.GetHandle(), &client);
    POINT corner{client.right, 0};
    ClientToScreen(window.GetHandle(), &corner);
    // MoveWindow takes the outer width, so the frame right of the client area is added. With left
    // 100, marker at 500 and border 8 the width is 408 and the client area ends at 500.
    const int border = w.right - corner.x;
    window.MoveWindow(w.left, w.top, m.left - w.left + border, w.bottom - w.top, true);
}

int PupilBoxChecked(dialogs::PanelHost& host)
{
    TWindow* box = host.GeneralInfoPupilBox();
    return box && box->GetHandle() && IsDlgButtonChecked(box->GetHandle(), IDC_AUTOSET) == BST_CHECKED;
}

void CheckPupilBox(dialogs::PanelHost& host, bool on)
{
    if (TWindow* box = host.GeneralInfoPupilBox(); box && box->GetHandle())
        CheckDlgButton(box->GetHandle(), IDC_AUTOSET, on ? BST_CHECKED : BST_UNCHECKED);
}

void Enable(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on); }

// The chooser of a ".par" file beside the system's file.
STRING ChooseParametersFile(dialogs::PanelHost& host, int mode)
{
    const TSystemImage& doc = host.Document();
    TFileName chooser(&host.Window(), kParFilter, mode);
    chooser.SetInitialDir(GetFileDirectory(doc.Name));
    chooser.SetFileName(GetFileBaseName(doc.Name) + ".par");
    if (mode == 1)
        chooser.SetDefaultExt("par");
    return chooser.Execute();
}

}  // namespace

// Returns an empty text when there is no fault, which EndRun takes as nothing to show. Motives are
// numbered as they are found, so a failing chief ray and internal reflection alone become 1 and 2.
std::string FaultReport(const TOptimizationFaults& faults)
{
    if (!faults.HasFault())
        return {};
    std::string text = "System optimization is fault!\n\n       Motive:\n";
    const struct {
        int set;
        const char* motive;
    } motives[] = {
        {faults.GeneralNotComputed, "%d. Do not calculate general parameters\n"},
        {faults.ChiefRayFails, "%d. Chief ray does not pass\n"},
        {faults.NoIntersection, "%d. There are rays without an intersection with optical surfaces\n"},
        {faults.InternalReflection, "%d. There are rays with internal reflection\n"},
    };
    int number = 0;
    char line[128];
    for (const auto& m : motives)
        if (m.set) {
            std::snprintf(line, sizeof line, m.motive, ++number);
            text += line;
        }
    if (faults.FailingHeight != 0) {
        std::snprintf(line, sizeof line, "1. Decrease pupil diameter by value %g mm\n", faults.PupilDecrease());
        text += "\n       Advice:\n";
        text += line;
        text += "2. Repeat the optimization process again";
    }
    return text;
}

// Gives the first reason not to run, or null. It relies on the caller having removed invalid
// parameters and built the function index, since both counts are tested. The texts are literals
// and need no freeing.
const char* StartProblem(const TOptimizationParameters& parameters, const TOptimizationFunctions& functions,
                         const TSystemImage& doc)
{
    // The image surface is the last, S - 1, so S - 2 is the surface in front of it: its 'T' must
    // not be varied while the functions place the image surface themselves.
    if (functions.SettingImageSurfaceType != 0 &&
        parameters.FindParameter(doc.CurrentConfiguration, doc.SurfaceCount() - 2, "T") >= 0)
        return "Discrepancy between functions and parameters!\n\nFunctions - place image surface,\n"
               "Parameter - 'T' in last surface.";
    if (parameters.Count() == 0)
        return "It is necessary to set though one parameter!";
    if (functions.FunctionCount() == 0)
        return "It is necessary to set though one function!";
    return nullptr;
}

// Rounds to the nearest hundredth and adds 0.005, so the result is not below h and its double
// falls on a hundredth: 1.234 becomes 1.235, 1.236 becomes 1.245, and 0 becomes 0.005.
double RoundHeightUp(double h) { return (std::floor(100 * h + 0.5) + 0.5) / 100; }

// An odd count puts the middle ray at the pupil centre. 30 gives 31 and 20 gives 21, while 10
// gives 11, which is under 21 and becomes 51.
int LightDiameterFanRays(int n)
{
    const int k = 2 * (n / 2) + 1;
    return k < 21 ? 51 : k;
}

// Finds the largest height in y on each surface over the wavelengths, fields and rays of a fan.
// The system is left prepared for the last wavelength traced. The traced pointer may be null;
// otherwise its count is increased by the rays launched, failing ones included, and not reset
// first.
std::vector<float> LightHeights(TSystemImage& doc, int* traced)
{
    const int S = doc.SurfaceCount();
    std::vector<float> h(std::size_t(std::max(S, 0)), 0.0f);
    TOpticalSystemInformation& info = doc.Info;
    std::vector<double> lambdas;
    if (info.MonochromeSystem)
        lambdas.push_back(info.LambdaW);
    else
        for (int i = 0; i < info.Spectrum.rows * info.Spectrum.cols; ++i)
            lambdas.push_back(info.Spectrum.data[i].Lambda);
    const int k = LightDiameterFanRays(doc.BeamSet.RaysPerBeam);
    Mem<TIntersectionPoint> path;
    for (const double lambda : lambdas) {
        doc.CalcRefractiveIndices(lambda);
        doc.TOpticalSystem::Prepare(lambda, 1, 0);
        const double D = info.EntrancePupilDiameter;
        for (int f = 0; f < info.AlfaM.rows * info.AlfaM.cols; ++f) {
            const double y = info.AlfaM.data[f];
            doc.FindChiefRay(y, 0);
            for (int j = 0; j < k; ++j) {
                // The fan runs from D / 2 down to -D / 2: D = 10 and k = 21 step by 0.5. k is at
                // least 21, so the divisor is not zero.
                TCurrentRay ray = doc.SetupRay(y, 0, D / 2 - j * D / (k - 1), 0);
                // The present apertures must not cut the fan, or the result would depend on the
                // diameters it is meant to replace.
                ray.IgnoreApertures = 1;
                doc.TraceRay(ray, 1, &path, 0);
                if (traced)
                    ++*traced;
                // A path with fewer records than surfaces is dropped whole, as the loop below
                // indexes it up to S.
                if (path.rows < S)
                    continue;
                for (int i = 0; i < S && !IsStopRecord(path.data[i]); ++i) {
                    double height = std::fabs(doc.ToSurfaceFrame(i, path.data[i]).Point.y);
                    if (i != info.StopSurface)
                        height = RoundHeightUp(height);
                    h[std::size_t(i)] = std::max(h[std::size_t(i)], float(height));
                }
            }
        }
    }
    return h;
}

OptimizationPanel::OptimizationPanel(TSystemImage& doc) : doc_(doc) {}

OptimizationPanel::~OptimizationPanel() = default;

int OptimizationPanel::FindParameter(int config, int surface, const std::string& type) const
{
    return Parameters.FindParameter(config, surface, STRING(type));
}

dialogs::OptimizationParameter OptimizationPanel::GetParameter(int index) const
{
    const TParameterDescription d = Parameters.GetParameter(index);
    return {d.Type, d.Left, d.Right, d.Value, d.Surf, d.Config};
}

void OptimizationPanel::SetParameter(const dialogs::OptimizationParameter& parameter)
{
    Parameters.SetParameter(ToDescription(parameter));
}

bool OptimizationPanel::IsValidParameter(int index) const { return Parameters.IsValidParameter(index) != 0; }

void OptimizationPanel::AdjustToSystem() { Functions.AdjustToSystem(); }

void OptimizationPanel::Write(const std::string& fileName)
{
    Parameters.Write(STRING(fileName));
    Functions.Write(STRING(fileName));
}

// Returns true when the command is dealt with here. For the bound fields, notifications other than
// EN_CHANGE are passed back as unhandled.
bool OptimizationPanel::HandleCommand(dialogs::PanelHost& host, unsigned id, unsigned notifyCode)
{
    switch (id) {
    case IDC_OPTIMIZE: CmOptimize(host); return true;
    case IDC_ENABLEDISABLE: CmEnableDisable(host); return true;
    case IDC_DISABLEALL: DisableAll(host); return true;
    case IDC_FUNCTIONS: CmFunctions(host); return true;
    case IDC_START: CmStartOptimization(host); return true;
    case IDC_LOAD: CmLoadOptimization(host); return true;
    case IDC_SAVE: CmSaveOptimization(host); return true;
    case IDC_LEFT:
    case IDC_RIGHT:
        if (notifyCode != EN_CHANGE)
            return false;
        // Typed changes only: the folder's own filling of the fields on a
        // new cell must not switch Enable/Disable off.
        if (SendMessage(::GetDlgItem(host.Window().GetHandle(), int(id)), EM_GETMODIFY, 0, 0))
            EvBoundsChange(host, int(id));
        return true;
    default: return false;
    }
}

void OptimizationPanel::Show(dialogs::PanelHost& host)
{
    TWindow& window = host.Window();
    ResizeToMarker(window, IDC_SHOWNEDGE);
    SetDlgItemText(window.GetHandle(), IDC_OPTIMIZE, "Hide >");
    shown_ = true;
    // Both lists are attached to this system before reading, and the displays are refreshed
    // afterwards so that they show what the file held.
    Parameters.AttachSystem(&doc_);
    Functions.AttachSystem(&doc_);
    const STRING file(host.ParametersFile());
    Parameters.Read(file);
    Functions.Read(file);
    host.UpdateCellParameterPanel();
    host.RedrawTable();
    CheckDlgButton(window.GetHandle(), IDC_SHOWEACHSTEP, Functions.ShowEachStep ? BST_CHECKED : BST_UNCHECKED);
    host.ShowCurrentParameter();
}

void OptimizationPanel::Hide(dialogs::PanelHost& host)
{
    TWindow& window = host.Window();
    ResizeToMarker(window, IDC_HIDDENEDGE);
    SetDlgItemText(window.GetHandle(), IDC_OPTIMIZE, "Optimize >");
    shown_ = false;
    Write(host.ParametersFile());
}

void OptimizationPanel::CmOptimize(dialogs::PanelHost& host)
{
    if (shown_)
        Hide(host);
    else
        Show(host);
}

void OptimizationPanel::CmEnableDisable(dialogs::PanelHost& host)
{
    if (IsDlgButtonChecked(host.Window().GetHandle(), IDC_ENABLEDISABLE) == BST_CHECKED)
        EnableParameter(host);
    else
        DisableParameter(host);
}

// Both enabling and disabling end here: differing bounds leave a parameter free, equal ones pin
// it. The entry is tied to the configuration now selected.
void OptimizationPanel::StoreCurrent(dialogs::PanelHost& host, double left, double right)
{
    dialogs::OptimizationParameter& p = host.CurrentParameter();
    p.Left = left;
    p.Right = right;
    p.Config = doc_.CurrentConfiguration;
    SetParameter(p);
    host.ShowCurrentParameter();
}

void OptimizationPanel::EnableParameter(dialogs::PanelHost& host)
{
    // A 'T' parameter may not go below 0, so it gets 0 to 1e10; others get -1e10 to 1e10.
    StoreCurrent(host, host.CurrentParameter().Type == "T" ? 0.0 : -kFar, kFar);
}

void OptimizationPanel::DisableParameter(dialogs::PanelHost& host)
{
    const double value = host.CurrentParameter().Type == "R" ? 0.0 : host.FocusedCellValue();
    StoreCurrent(host, value, value);
}

void OptimizationPanel::DisableAll(dialogs::PanelHost& host)
{
    // Edits still in the pages must reach the system before LoadValues, or the bounds would be
    // pinned to stale values.
    host.ApplyPages();
    Parameters.AttachSystem(&doc_);
    Parameters.LoadValues();
    for (int i = 0; i < Parameters.Count(); ++i) {
        TParameterDescription d = Parameters.GetParameter(i);
        d.Left = d.Right = d.Value;
        d.Config = doc_.CurrentConfiguration;
        Parameters.SetParameter(d);
    }
    host.ShowCurrentParameter();
    host.RefreshPages();
}

void OptimizationPanel::CmFunctions(dialogs::PanelHost& host)
{
    Functions.AttachSystem(&doc_);
    TOptimizationFunctionsDlg(&host.Window(), &Functions).Execute();
}

void OptimizationPanel::CmLoadOptimization(dialogs::PanelHost& host)
{
    const STRING file = ChooseParametersFile(host, 0);
    if (file.empty())
        return;
    Parameters.AttachSystem(&doc_);
    Parameters.Read(file);
    host.RedrawTable();
}

void OptimizationPanel::CmSaveOptimization(dialogs::PanelHost& host)
{
    const STRING file = ChooseParametersFile(host, 1);
    if (!file.empty())
        Parameters.Write(file);
}

void OptimizationPanel::ReadPanelFields(dialogs::PanelHost& host)
{
    HWND dialog = host.Window().GetHandle();
    dialogs::OptimizationParameter& p = host.CurrentParameter();
    p.Left = ReadNumber(dialog, IDC_LEFT);
    p.Right = ReadNumber(dialog, IDC_RIGHT);
}

// Only the field that changed is read: reading both at a change of one
// would take the other field's text while it is still being filled.
void OptimizationPanel::EvBoundsChange(dialogs::PanelHost& host, int field)
{
    dialogs::OptimizationParameter& p = host.CurrentParameter();
    (field == int(IDC_LEFT) ? p.Left : p.Right) = ReadNumber(host.Window().GetHandle(), field);
    Enable(host.Window().GetHandle(), IDC_ENABLEDISABLE, p.Left != p.Right);
}

// Sets no colours: the colour request serves as the moment to notice a field whose number differs
// from the bound. During a run nothing is stored.
void OptimizationPanel::SetControlColors(dialogs::PanelHost& host, int controlId, WORD, COLORREF&, COLORREF&,
                                         HBRUSH&)
{
    if (ActiveRunQueue || (controlId != int(IDC_LEFT) && controlId != int(IDC_RIGHT)))
        return;
    HWND dialog = host.Window().GetHandle();
    const double value = ReadNumber(dialog, controlId);
    dialogs::OptimizationParameter& p = host.CurrentParameter();
    double& bound = controlId == int(IDC_LEFT) ? p.Left : p.Right;
    // Without this test each colour request would store the parameter and redraw the table again.
    if (value == bound)
        return;
    bound = value;
    p.Config = doc_.CurrentConfiguration;
    SetParameter(p);
    host.RedrawTable();
}

// Applies the table first so that typed surface data is traced, and again afterwards so that the
// new diameters reach the system. With no rows marked it takes all surfaces, less the object
// surface when that is finite.
void OptimizationPanel::ComputeLightDiameters(dialogs::PanelHost& host)
{
    host.ApplySurfacesTable();
    const std::vector<float> h = LightHeights(doc_);
    const int S = int(h.size());
    std::vector<int> rows = host.MarkedSurfaceRows();
    if (rows.empty())
        for (int i = doc_.Info.ObjectFinite ? 1 : 0; i < S; ++i)
            rows.push_back(i);
    for (const int i : rows) {
        if (i < 0 || i >= S || (i == 0 && doc_.Info.ObjectFinite))
            continue;
        double dext = 2.0 * h[std::size_t(i)];
        // A finite image is not made smaller than it is: height 4 and HalfDextY 5 keep 10.
        if (i == S - 1 && doc_.Info.ImageFinite)
            dext = std::max(dext, 2 * doc_.Surfaces.data[i]->General.HalfDextY);
        host.SetDextColumn(i, dext);
    }
    host.ApplySurfacesTable();
}

// Needs ActiveRunQueue set. Messages are pumped before each step, so a false return from the queue
// ends the run between iterations, as does a step that returns 0. The check box is read anew each
// time and may be switched during the run.
void OptimizationPanel::Iterate(dialogs::PanelHost& host, TKalmoOptz& optz)
{
    HWND dialog = host.Window().GetHandle();
    TMessageQueue* queue = ActiveRunQueue;
    while (queue->ProcessMessages() && !optz.IsFinished() && optz.Iterate()) {
        if (IsDlgButtonChecked(dialog, IDC_SHOWEACHSTEP) != BST_CHECKED)
            continue;
        if (host.DextAutoSet()) {
            host.RefreshPages();
            host.CmApply();
        } else {
            Functions.RefreshEditor();
        }
    }
}

void OptimizationPanel::EndRun(dialogs::PanelHost& host, TMessageQueue& queue, int autoSet)
{
    HWND dialog = host.Window().GetHandle();
    queue.End(false);
    ActiveRunQueue = nullptr;
    running_ = false;
    if (OptimizationViewer) {
        OptimizationViewer->SetGauge(100);
        // The queue and the engine belong to the caller's frame, so the viewer must let go of both
        // before they are destroyed.
        OptimizationViewer->SetQueue(nullptr);
        OptimizationViewer->SetOptimizer(nullptr);
    }
    Enable(dialog, IDC_START, true);
    Enable(dialog, IDC_FUNCTIONS, true);
    for (int i = 0; i < 3; ++i) {
        WaitSeconds(0.05);
        MessageBeep(0);
    }
    // Copied before the system is prepared and redrawn again, so the report shows the run's own
    // faults.
    const TOptimizationFaults faults = Functions.Faults;
    if (OptimizationViewer)
        OptimizationViewer->CmStop();
    doc_.Prepare(doc_.Info.LambdaW, 1, 0);
    Functions.RefreshEditor();
    if (const std::string report = FaultReport(faults); !report.empty())
        MessageBox(dialog, report.c_str(), "Optimization fault", MB_OK | MB_ICONWARNING);
    OptimizationDone = 1;
    // The flag goes back into the system as well as the box, so that a run
    // with the pupil dialog closed does not switch it off for good.
    doc_.Info.AutoSetPupilParameters = autoSet;
    if (autoSet)
        CheckPupilBox(host, true);
}

void OptimizationPanel::CmStartOptimization(dialogs::PanelHost& host)
{
    TWindow& window = host.Window();
    HWND dialog = window.GetHandle();
    TOpticalSystemInformation& info = doc_.Info;
    // The box decides if its dialog is open, otherwise the system's own flag. Auto-setting is then
    // off for the run, and both ways out of this method put it back.
    const int autoSet = host.GeneralInfoPupilBox() ? PupilBoxChecked(host) : info.AutoSetPupilParameters;
    info.AutoSetPupilParameters = 0;
    CheckPupilBox(host, false);
    host.CmApply();
    const double lambda = info.LambdaW;
    ReadPanelFields(host);
    Parameters.AttachSystem(&doc_);
    Functions.AttachSystem(&doc_);
    Parameters.RemoveInvalid();
    Parameters.LoadValues();
    Functions.BuildIndex();
    if (const char* problem = StartProblem(Parameters, Functions, doc_)) {
        MessageBox(dialog, problem, "Warning", MB_OK | MB_ICONWARNING);
        info.AutoSetPupilParameters = autoSet;
        CheckPupilBox(host, autoSet != 0);
        return;
    }
    // Saved after the checks, so a refused start leaves no undo step, and before the optimizer
    // changes the system.
    doc_.SaveUndoStep("Before optimization");
    CurrentConfigurationIndex = doc_.CurrentConfiguration;

    TMessageQueue queue;
    queue.Begin();
    ActiveRunQueue = &queue;
    running_ = true;
    if (!OptimizationViewer) {
        auto* viewer = new TOptimizationViewer(&window, &queue);
        viewer->Create();
    }
    if (TOptimizationViewer* viewer = OptimizationViewer) {
        viewer->SetQueue(&queue);
        viewer->ShowWindow(SW_SHOW);
        Enable(viewer->GetHandle(), IDOK, false);
        Enable(viewer->GetHandle(), 108, false);
        RECT folder{}, own{};
        GetWindowRect(dialog, &folder);
        GetWindowRect(viewer->GetHandle(), &own);
        viewer->MoveWindow(own.left, folder.top, own.right - own.left, own.bottom - own.top, true);
    }
    // Lets the window draw itself before the work starts. It may be closed meanwhile, so
    // OptimizationViewer is tested again below.
    queue.ProcessMessages();

    Write(host.ParametersFile());
    Enable(dialog, IDC_START, false);
    Enable(dialog, IDC_FUNCTIONS, false);
    // The engine's sizes are fixed from the counts here, so RemoveInvalid and BuildIndex had to
    // come first.
    TKalmoOptz optz(Parameters.Count(), Functions.FunctionCount());
    optz.Parameters = &Parameters;
    optz.Functions = &Functions;
    if (OptimizationViewer) {
        optz.SetProgress(OptimizationViewer);
        OptimizationViewer->SetOptimizer(&optz);
    }
    // A failed Init skips the iterations, but EndRun still restores the controls and reports the
    // faults.
    if (optz.Init())
        Iterate(host, optz);
    // Must precede EndRun, which prepares the system at LambdaW.
    info.LambdaW = lambda;
    EndRun(host, queue, autoSet);
}

}  // namespace optimize
