#pragma once
// The spot-diagram window: one box of spots per beam with a common scale
// bar, Auto, Keep and Fixed scales, its colour legend and its settings
// dialog. The computation is spot_compute's; this draws it.

#include "analysis/spot_compute.h"
#include "model/rays.h"
#include "ui/color_dialog.h"

class TCGraph;
class TSystemImage;
class TViewIndicationDlg;
class TMultiEdit;
struct TSpotDiagramPar;

class TSpotDiagram : public TColorDlg {
public:
    TSpotDiagram(TWindow* parent, TSystemImage* document, TSpotDiagramPar* settings);
    ~TSpotDiagram() override;

    void SetupWindow() override;
    bool CanClose() override;
    // The title bar's close comes here, not as the dialog's Cancel.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawSpots();

    TCGraph* GetPicture() const { return Picture; }
    int GetScaleCommand() const { return ScaleCommand; }
    TViewIndicationDlg* GetLegend() const { return Legend; }

protected:
    void CmScale(UINT id);
    void CmColors();
    void CmLegendClosed() { Legend = nullptr; }
    void CmSetting();
    void CmHelp();
    LRESULT EvBackgroundChanged(WPARAM, LPARAM);
    void EvClose();
    void EvDestroy();

private:
    void FitPicture(int width, int height);
    void DrawScaleBar(const SpotPicture& picture, TColor ink);
    void DrawBox(const SpotPicture& picture, int beam);

    TSystemImage* Document;
    TSpotDiagramPar* Settings;
    int ScaleCommand;
    TBeamsPar Beams{1};
    SpotPicture Drawn;  // the last drawing's, whose lists the next one reuses
    TViewIndicationDlg* Legend = nullptr;
    TCGraph* Picture;

    DECLARE_RESPONSE_TABLE(TSpotDiagram);
};

// The settings dialog: box size and ray number, Apply redraws at once.
class TSpotSettings : public TColorDlg {
public:
    TSpotSettings(TSpotDiagram* owner, TSpotDiagramPar* settings);
    ~TSpotSettings() override;
    void SetupWindow() override;

protected:
    void CmApply();
    void CmOk() override;

private:
    // Reads both fields; false (with the warning, the field focused) for
    // values out of range, the record then unchanged.
    bool ReadFields();

    TSpotDiagram* Owner;
    TSpotDiagramPar* Settings;
    TMultiEdit* Fields;

    DECLARE_RESPONSE_TABLE(TSpotSettings);
};

// A field size of 1..2000 pixels and a ray number of 1..10^6; 0 gives the
// defaults 60 and 100.
void ClampSpotSettings(TSpotDiagramPar& settings);
