#pragma once
// The Print System report: the text table of the surfaces, their aspheric
// coefficients and their positions and tilts, written without a window.

#include <string>

class TSystemImage;

// Writes the report of system to path, anew; false when it cannot be written.
bool WriteSystemReport(const TSystemImage& system, const std::string& path);

#include "ui/color_dialog.h"

// "Print System": which parts of the report to print. Built here: the
// surfaces table ("Table"); the picture parts stay disabled.
class TPrintSystemProperties : public TColorDlg {
public:
    explicit TPrintSystemProperties(TWindow* parent);

    void SetupWindow() override;

protected:
    void CmOk();

    DECLARE_RESPONSE_TABLE(TPrintSystemProperties);
};
