#pragma once
// The optimizer's side of the table editor. The folder owns one
// OptimizationLink: the variable parameters, the target functions and the
// panel at the folder's right edge. The optimizer installs a factory of its
// own link at start-up; without one the folder has no panel: "Optimize >"
// is disabled and the panel's commands and parameter marks do nothing. The folder is the link's PanelHost.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

class TSystemImage;
class TWindow;

namespace dialogs {

// One variable parameter: designation ("R", "T", "A<n>", "H<n>"), bounds,
// value, surface (-1 none) and configuration.
struct OptimizationParameter {
    std::string Type;
    double Left = 0.0;
    double Right = 0.0;
    double Value = 0.0;
    int Surf = -1;
    int Config = 0;
};

// What the folder offers the panel.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual void ApplyPages() = 0;
    virtual void RefreshPages() = 0;
    virtual void CmApply() = 0;
    // The surfaces table into the system, without the Apply flag; 1 when
    // every surface has an outer diameter.
    virtual int ApplySurfacesTable() = 0;
    // The number the current cell of the surfaces table offers (radius or
    // thickness); 0 for a cell without one.
    virtual double FocusedCellValue() = 0;
    // The rows of the surfaces table marked as selected surfaces.
    virtual std::vector<int> MarkedSurfaceRows() = 0;
    // An outer diameter (mm) into the surfaces table's Dext column.
    virtual void SetDextColumn(int row, double dext) = 0;
    virtual bool DextAutoSet() = 0;
    // The general-information dialog's window, null while it is closed.
    virtual TWindow* GeneralInfoPupilBox() = 0;
    virtual void UpdateCellParameterPanel() = 0;
    virtual void RedrawTable() = 0;
    virtual TWindow& Window() = 0;
    virtual TSystemImage& Document() = 0;
    // The parameter the panel shows, and showing it again after a change.
    virtual OptimizationParameter& CurrentParameter() = 0;
    virtual void ShowCurrentParameter() = 0;
    // The ".par" file of the document, which the panel and Apply share.
    virtual std::string ParametersFile() const = 0;
};

class OptimizationLink {
public:
    virtual ~OptimizationLink() = default;

    // The parameter store: index of (configuration, surface, designation)
    // or -1; a copy (a default one outside the list); replace the matching
    // entry or add one; whether the entry is switched on (a known
    // designation, a surface, bounds that differ).
    virtual int FindParameter(int config, int surface, const std::string& type) const = 0;
    virtual OptimizationParameter GetParameter(int index) const = 0;
    virtual void SetParameter(const OptimizationParameter& parameter) = 0;
    virtual bool IsValidParameter(int index) const = 0;

    // The target functions: fitted to the system's configurations; written
    // with the parameters into the ".par" file; the redraw after every
    // evaluation.
    virtual void AdjustToSystem() = 0;
    virtual void Write(const std::string& fileName) = 0;
    virtual void SetRedrawEachStep(int on) = 0;
    virtual int RedrawEachStep() const = 0;

    // The panel: whether it is shown and whether an optimization runs.
    virtual bool PanelShown() const = 0;
    virtual bool Running() const = 0;
    // A command of the panel (10206-10216) or an edit notification of its
    // fields; true when taken.
    virtual bool HandleCommand(PanelHost& host, unsigned id, unsigned notifyCode) = 0;
    // The colours of one of the panel's controls, after the folder's own.
    virtual void SetControlColors(PanelHost& host, int controlId, WORD kind, COLORREF& text, COLORREF& back,
                                  HBRUSH& brush) = 0;
    // Outer diameters of the marked surfaces from traced beams, then the
    // surfaces table applied.
    virtual void ComputeLightDiameters(PanelHost& host) = 0;
    // Every parameter switched off.
    virtual void DisableAll(PanelHost& host) = 0;
};

using OptimizationLinkFactory = std::function<std::unique_ptr<OptimizationLink>(TSystemImage&)>;

// The optimizer's factory; an empty one leaves new folders without a link.
void SetOptimizationLinkFactory(OptimizationLinkFactory factory);
// A link for a new folder on that document; null without a factory.
std::unique_ptr<OptimizationLink> MakeOptimizationLink(TSystemImage& doc);

// A known designation: "R", "T", or "A"/"H" followed by digits.
bool IsParameterType(const std::string& type);

}  // namespace dialogs
