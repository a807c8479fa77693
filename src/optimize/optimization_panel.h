#pragma once
// OptimizationPanel: the table editor's optimization link. It keeps the
// document's variable parameters and target functions in the ".par" file
// beside the system, shows and hides the panel strip of the folder, switches
// parameters on and off, runs the optimizer with the progress window and
// sets light diameters from traced rays.

#include <string>
#include <vector>

#include "dialogs/optimization_link.h"
#include "optimize/functions.h"
#include "optimize/parameters.h"

class TKalmoOptz;
class TMessageQueue;
class TSystemImage;

namespace optimize {

// The report of a failed run ("System optimization is fault!..."); empty
// when the faults hold none.
std::string FaultReport(const TOptimizationFaults& faults);

// Why a run cannot start, or null: the image placement against a "T" on
// the last gap, no parameter, no function.
const char* StartProblem(const TOptimizationParameters& parameters, const TOptimizationFunctions& functions,
                         const TSystemImage& doc);

// A ray height rounded up to the next half hundredth of a millimetre.
double RoundHeightUp(double h);

// Rays per fan for a beam set of n rays: odd, and 51 below 21.
int LightDiameterFanRays(int n);

// The largest ray height on every surface (mm, single precision as the
// table shows it) over the field values and the wavelengths of the system;
// traced (may be null) counts the rays traced.
std::vector<float> LightHeights(TSystemImage& doc, int* traced = nullptr);

class OptimizationPanel : public dialogs::OptimizationLink {
public:
    explicit OptimizationPanel(TSystemImage& doc);
    ~OptimizationPanel() override;

    int FindParameter(int config, int surface, const std::string& type) const override;
    dialogs::OptimizationParameter GetParameter(int index) const override;
    void SetParameter(const dialogs::OptimizationParameter& parameter) override;
    bool IsValidParameter(int index) const override;
    void AdjustToSystem() override;
    void Write(const std::string& fileName) override;
    void SetRedrawEachStep(int on) override { Functions.ShowEachStep = on; }
    int RedrawEachStep() const override { return Functions.ShowEachStep; }
    bool PanelShown() const override { return shown_; }
    bool Running() const override { return running_; }
    bool HandleCommand(dialogs::PanelHost& host, unsigned id, unsigned notifyCode) override;
    void SetControlColors(dialogs::PanelHost& host, int controlId, WORD kind, COLORREF& text, COLORREF& back,
                          HBRUSH& brush) override;
    void ComputeLightDiameters(dialogs::PanelHost& host) override;
    void DisableAll(dialogs::PanelHost& host) override;

    // The panel's commands.
    void CmOptimize(dialogs::PanelHost& host);
    void CmEnableDisable(dialogs::PanelHost& host);
    void EnableParameter(dialogs::PanelHost& host);
    void DisableParameter(dialogs::PanelHost& host);
    void CmFunctions(dialogs::PanelHost& host);
    void CmLoadOptimization(dialogs::PanelHost& host);
    void CmSaveOptimization(dialogs::PanelHost& host);
    void CmStartOptimization(dialogs::PanelHost& host);
    // An edit of 10207 or 10208.
    void EvBoundsChange(dialogs::PanelHost& host, int field);

    TOptimizationParameters Parameters;
    TOptimizationFunctions Functions;

private:
    void Show(dialogs::PanelHost& host);
    void Hide(dialogs::PanelHost& host);
    void StoreCurrent(dialogs::PanelHost& host, double left, double right);
    void ReadPanelFields(dialogs::PanelHost& host);
    void Iterate(dialogs::PanelHost& host, TKalmoOptz& optz);
    void EndRun(dialogs::PanelHost& host, TMessageQueue& queue, int autoSet);

    TSystemImage& doc_;
    bool shown_ = false;
    bool running_ = false;
};

}  // namespace optimize
