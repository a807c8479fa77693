#pragma once
// The aberrations window: meridional and sagittal graphs of transverse or
// wave aberration, or distortion in percent and absolute, chosen by a beam
// list and a wavelength list; its settings, layout and text report.

#include <string>

#include "analysis/aberr_compute.h"
#include "analysis/aberr_report.h"
#include "analysis/aberr_settings.h"
#include "ui/color_dialog.h"

class TCGraph;
class TComboBox;
class TStatic;
class TSystemImage;
class TViewIndicationDlg;

class TShowTumoAberrationsDlg : public TColorDlg {
public:
    TShowTumoAberrationsDlg(TWindow* parent, TSystemImage* document);
    ~TShowTumoAberrationsDlg() override;

    void SetupWindow() override;
    bool CanClose() override;
    // The title bar's close comes here, not as the dialog's Cancel.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawAberrations();
    void UpdateControls();
    void LayoutControls();
    void SelectNearestWavelength(double lambda);
    // The report of the last computation into a file; false (nothing
    // written) when it cannot be opened.
    bool WriteReport(const std::string& fileName);

    int GetView() const { return View; }
    int GetScaleCommand() const { return ScaleCommand; }
    int GetBeamChoice() const { return BeamChoice; }
    int GetWavelengthChoice() const { return WavelengthChoice; }
    const AberrationCurves& GetCurves() const { return Curves; }
    const AberrationLimits& GetLimits() const { return Limits; }
    TCGraph* GetGraph(int i) const { return Graphs[i]; }
    TViewIndicationDlg* GetLegend() const { return Legend; }

protected:
    void CmScale(UINT id);
    void CmView(UINT id);
    void CmColors();
    void CmReportAsText();
    void CmReportPrint();
    void CmHelp();
    void CmLegendClosed() { Legend = nullptr; }
    void CmCloseRequest();
    void EvBeamSelChange();
    void EvLambdaSelChange();
    LRESULT EvBackgroundChanged(WPARAM, LPARAM colour);
    void EvSize(UINT type, const TSize& size);
    void EvTimer(UINT id);
    void EvClose();
    void EvSysCommand(UINT command, const TPoint& point);
    void EvDestroy();

private:
    // Both graphs cleared into their images, ink by background, framed.
    void SetInk(bool distortionMargin = false);
    void ChoiceChanged(TComboBox& list, int& choice, TComboBox& otherList, int& other);
    void DrawFans();
    void DrawDistortion();
    void DrawGraph(TCGraph& graph, bool sagittal, double lower, double upper);
    void DrawDistortionGraph(TCGraph& graph, bool percent, double lower, double upper);
    // A control's rectangle in client coordinates, right and bottom inside.
    TRect ControlRect(int id);
    TRect MoveControlBy(int id, int dx, int dy, int dw, int dh);
    // Graph i and its image take the size of its area (right - left by
    // bottom - top of the area's rectangle), at 0, 0 inside it.
    void FitGraph(int i, const TRect& area);
    AberrationReportInput ReportInput() const;
    void PostToEditor();

    TViewIndicationDlg* Legend = nullptr;
    AberrationCurves Curves;
    AberrationLimits Limits;
    int BeamChoice = -1, WavelengthChoice = -1;
    int ScaleCommand = CmScaleAuto;
    int View = CmViewTransverse;
    int Position[4] = {-1, -1, -1, -1};
    TRect ReferenceClient, MinimumWindow;
    TSystemImage* Document;
    TCGraph* Graphs[2];
    TComboBox* BeamList;
    TComboBox* LambdaList;

    DECLARE_RESPONSE_TABLE(TShowTumoAberrationsDlg);
};

// The program directory when a file can be written there, else the working
// directory.
std::string AberrationReportFolder();
