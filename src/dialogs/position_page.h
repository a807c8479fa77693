#pragma once
// The " Position " page of the table editor: the vertex and tilt of the
// current surface in system coordinates ("Absolute") or relative to the
// surface before ("Sequence"), where a change carries the following
// surfaces along. The arithmetic is dialogs::ApplySurfaceAngles and
// dialogs::ApplySurfaceOffsets.

#include <memory>

#include "core/dpoint.h"
#include "dialogs/property_page.h"

class TMultiEdit;
class TRadioButton;

class TPropertiesPositionDlg : public TPropertyPage {
public:
    explicit TPropertiesPositionDlg(TSystemPropertiesFolder* folder);
    ~TPropertiesPositionDlg() override;

    void SetupWindow() override;
    bool EnterPage() override;
    bool LeavePage() override;
    void ApplyPage() override { ApplyPosition(); }
    void RefreshPage() override;

    void ApplyPosition();
    void CmAbsolute() { SwitchMode(1); }
    void CmSequence() { SwitchMode(0); }
    void CmNext();
    void CmPrevious();

protected:
    void EvDestroy();

private:
    void ApplyAngles();
    void ApplyOffsets();
    void SwitchMode(int mode);
    // The surfaces table's cursor moved by one row.
    void MoveCursor(int rows);
    bool BeginsElement(int i) const;

    TRadioButton* absolute_;
    TRadioButton* sequence_;
    std::unique_ptr<TMultiEdit> fields_;
    DPOINT3 position_;
    DPOINT3 tilt_;
    int mode_ = 1;

    DECLARE_RESPONSE_TABLE(TPropertiesPositionDlg);
};
