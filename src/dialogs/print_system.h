#pragma once
// The Print System report: the text table of the surfaces, their aspheric
// coefficients and their positions and tilts, written without a window.

#include <string>

class TSystemImage;

// Writes the report of system to path, anew; false when it cannot be written.
bool WriteSystemReport(const TSystemImage& system, const std::string& path);

#include "ui/color_dialog.h"

class TOpticalEditor;

// "Print System": the surfaces table ("Table"), and pictures of the optical
// scheme, the aberration curves and the spot diagram, taken as hidden
// copies of their graphs drawn on white. The table is one print job, the
// pictures a second. A window opened for the pictures is closed again.
class TPrintSystemProperties : public TColorDlg {
public:
    explicit TPrintSystemProperties(TWindow* parent);

    void SetupWindow() override;

protected:
    void CmOk();

private:
    struct Pictures;
    bool Checked(int id);
    void TakePictures(TOpticalEditor& editor, Pictures& pictures);
    void Print(TOpticalEditor& editor, const Pictures& pictures);

    DECLARE_RESPONSE_TABLE(TPrintSystemProperties);
};
