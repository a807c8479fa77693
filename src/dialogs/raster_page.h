#pragma once
// The " Lens Arrays " page of the table editor: the micro-element zones of a
// plane, sphere, conic or cylinder surface. The page works on its own copy
// of the surface, one zone shown at a time; moving, shifting, drawing and
// applying store the shown fields into the current zone first. The copy
// replaces the document's surface when the page is applied. What the lists
// offer and what a zone must hold is dialogs::raster_tables.

#include <map>
#include <string>
#include <memory>

#include "dialogs/property_page.h"
#include "model/raster.h"

class TComboBox;
class TEdit;
class TSurface;
class TPaint3D;

class TPropertiesRastrDlg : public TPropertyPage {
public:
    explicit TPropertiesRastrDlg(TSystemPropertiesFolder* folder);
    ~TPropertiesRastrDlg() override;

    void SetupWindow() override;
    const char* GetClassName() override { return "TPropertiesRastrDlg"; }
    void SetControlColors() override;
    bool EnterPage() override;
    bool LeavePage() override;
    void ApplyPage() override { ApplyRaster(); }
    void RefreshPage() override;

    void ApplyRaster();
    void ShowZone();
    // True when the shown zone was stored or there is none.
    bool StoreZone();
    void FillPackingList();
    void FillMicroTypeList();
    void UpdateZoneButtons();

    // The 3D window of the working surface; null when nothing was drawn.
    TPaint3D* Cm3DView();
    void CmAddZone();
    void CmInsertZone();
    void CmDeleteAllZones();
    void CmDeleteZone();
    void CmNextZone();
    void CmPreviousZone();
    void CmShiftZoneUp();
    void CmShiftZoneDown();
    void CmLimitationChanged();
    void CmLocationChanged();
    void CmPackingChanged();
    void CmMicroTypeChanged();

    const TSurface& Working() const { return *working_; }
    const TRasterZone& WorkingZone() const { return zone_; }
    int CurrentZone() const { return current_; }

protected:
    void EvVScroll(UINT code, UINT thumb, HWND control);
    void Cm3DViewCommand() { Cm3DView(); }

private:
    void SetNumber(int id, double value);
    double Number(int id) const;
    void SetText(int id, const char* text);
    std::string SelectedText(TComboBox* combo) const;
    void SelectByText(TComboBox* combo, const char* text);
    void Enable(int id, bool on);
    void ShowCounts();
    void ClearModified();
    // The zone read from the fields into zone_, checked.
    bool ReadAndCheckZone();

    std::map<int, TEdit*> edits_;
    TComboBox* limitation_;
    TComboBox* location_;
    TComboBox* packing_;
    TComboBox* micro_;
    TComboBox* quality_;
    std::unique_ptr<TSurface> working_;
    TRasterZone zone_;
    int current_ = -1;
    int changed_ = 0;
    bool edited_ = false;  // a zone stored from edits, or the list changed

    DECLARE_RESPONSE_TABLE(TPropertiesRastrDlg);
};
