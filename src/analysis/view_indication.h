#pragma once
// The "Colors" legend: which colour belongs to which beam or wavelength,
// up to 21 lines on black.

#include <string>
#include <vector>

#include "platform/system/win32types.h"
#include "ui/color_dialog.h"

class TSystemImage;

// What the legend shows: its title and, per line 101.., the text and
// colour (silver lines are unused).
struct LegendContent {
    std::string Title;
    std::vector<std::string> Texts;   // set lines; entries past 21 are not shown
    std::vector<COLORREF> Colours;    // one per line 101..121
    std::vector<bool> Used;
    int Count = 1;  // lines in use
};

// The legend of one owner. mode 0 aberrations window, 1 spot diagram;
// fixedWavelengths: wavelengths in the six fixed colours (the distortion
// view draws them so).
LegendContent ComputeLegend(const TSystemImage& document, int beam, int wavelength, int mode, bool fixedWavelengths);

class TViewIndicationDlg : public TColorDlg {
public:
    static const int Lines = 21;

    // The document is the owner's.
    TViewIndicationDlg(TWindow* parent, const TSystemImage* document, int beam, int wavelength, int mode);
    ~TViewIndicationDlg() override;

    void SetupWindow() override;
    void FillLegend(int beam, int wavelength);
    void SetFixedWavelengthColours(bool on) { FixedWavelengths = on; }
    const LegendContent& Content() const { return Shown; }

protected:
    void SetControlColors() override;
    void EvDestroy();

private:
    const TSystemImage* Document;
    int Beam, Wavelength, Mode;
    bool FixedWavelengths = false;
    LegendContent Shown;

    DECLARE_RESPONSE_TABLE(TViewIndicationDlg);
};
