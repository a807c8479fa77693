#pragma once
// TPupilPropertiesDlg: the small pop-up beside the table editor with the
// aperture stop, the entrance pupil diameter and the switch that lets the
// program set them itself. At most one exists (PupilDialog).

#include <memory>

#include "ui/bound_fields.h"
#include "ui/color_dialog.h"

class TSystemImage;

class TPupilPropertiesDlg : public TColorDlg {
public:
    TPupilPropertiesDlg(TWindow* parent, TSystemImage& doc);
    ~TPupilPropertiesDlg() override;

    void SetupWindow() override;
    // The document into the fields, when it has more than one surface.
    void RefreshPupil();
    // The fields into the document.
    void ApplyPupil();
    void SetAutoSet(bool on);

protected:
    void EvDestroy();

private:
    std::unique_ptr<TMultiEdit> fields_;
    TSystemImage& doc_;

    DECLARE_RESPONSE_TABLE(TPupilPropertiesDlg);
};

// Destroys and deletes the open pupil dialog, if any.
void ClosePupilDialog();
