#pragma once
// The " Object " page of the table editor: object and image at infinity or
// at a finite distance, the field values of the beams in degrees, minutes
// or mm, the distance of the first surface from the object, the rays shown
// per field point and the pipe and bounds switches.

#include <memory>

#include "dialogs/property_page.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TMultiEdit;
class TRadioButton;

class TPropertiesObjectDlg : public TPropertyPage {
public:
    explicit TPropertiesObjectDlg(TSystemPropertiesFolder* folder);
    ~TPropertiesObjectDlg() override;

    void SetupWindow() override;
    // Edit texts dark blue; the labels keep the folder's colours.
    void SetControlColors() override;
    bool EnterPage() override;
    bool LeavePage() override;
    void ApplyPage() override { ApplyValues(); }
    void RefreshPage() override { RefreshValues(); }

    void ApplyValues();
    void RefreshValues();

    void CbnObjectChanged();
    void CbnImageChanged();
    void CmUnitDeg() { SetUnit(0); }
    void CmUnitMin() { SetUnit(1); }
    void CmUnitMm() { SetUnit(2); }

protected:
    void EvDestroy();

private:
    void SetUnit(int unit);

    TComboBox* object_;
    TComboBox* image_;
    std::unique_ptr<TMultiEdit> fields_;
    TEdit* yCoord_;
    TRadioButton* units_[3];
    TCheckBox* pipe_;
    TCheckBox* allRays_;

    DECLARE_RESPONSE_TABLE(TPropertiesObjectDlg);
};
