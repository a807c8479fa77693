#pragma once
// The binary HOE kind of the DOE page: scale, recording wavelength, order and
// twenty phase coefficients ("H<k>" parameters), and the "HOE Zones" table of
// the profile's zone edges, which can be printed.

#include <memory>

#include "dialogs/coefficient_table.h"
#include "dialogs/doe_folder.h"
#include "dialogs/hoe_zones.h"
#include "model/surface.h"

class TPropertiesHOEDlg;
class TTableWindow;

class THOETable : public dialogs::TCoefficientTable {
public:
    explicit THOETable(TPropertiesHOEDlg* dialog);

protected:
    TSystemPropertiesFolder* Folder() const override;
    int Surface() const override;
    int Count() const override { return kCoefficients; }
    double Value(int k) const override;

public:
    static constexpr int kCoefficients = 20;

private:
    TPropertiesHOEDlg* dialog_;
};

class TPropertiesHOEDlg : public TDoeKindDlg {
public:
    explicit TPropertiesHOEDlg(TPropertiesDOEFolder* page);

    void SetupWindow() override;
    bool EnterKind() override;
    bool LeaveKind() override;
    void ApplyKind() override { ApplyHOE(); }
    void ShowKind() override { ShowHOE(); }
    void ApplyHOE();
    void ShowHOE();
    void CmZones();

    THOETable* Table() const { return table_; }
    double Coefficient(int k) const { return coefficients_[k]; }
    TPropertiesDOEFolder* Page() const { return page_; }
    int SurfaceIndex() const;

protected:
    void EvDestroy();

private:
    // The shown values as a record, all twenty coefficients.
    THOEParameters Shown() const;

    double lambda_ = 0, scale_ = 1;
    int columns_[5] = {1, 2, 3, 4, 5};
    int order_ = 1, quantum_ = 2;
    THOETable* table_ = nullptr;
    double coefficients_[THOETable::kCoefficients] = {};

    DECLARE_RESPONSE_TABLE(TPropertiesHOEDlg);
};

// "HOE Zones": the zone edges of a profile within the semi-aperture.
class THOEZonesDlg : public TColorDlg {
public:
    THOEZonesDlg(TWindow* parent, const THOEParameters& hoe, double semiAperture);

    void SetupWindow() override;
    void FillZones();
    void CmPrint();
    TTableWindow* Table() const { return table_; }

protected:
    void EvDestroy();

private:
    THOEParameters hoe_;
    double semiAperture_;
    TTableWindow* table_ = nullptr;

    DECLARE_RESPONSE_TABLE(THOEZonesDlg);
};
