#pragma once
// TPropertiesGeneralInfoDlg "General Information": a modeless window with
// the first-order data of the document (stop, pupils and their distances,
// focal lengths, setting plane, magnification, length, Strehl ratio), its
// temperature and pressure, and the choice of real or paraxial rays for the
// first-order data. At most one exists (GeneralInfoDialog); while it does,
// the editor's menu item 10170 carries a check mark.

#include <memory>
#include <string>

#include "ui/color_dialog.h"

class TCheckBox;
class TMultiEdit;
class TOpticalSystemInformation;
class TPropertiesGeneralInfoDlg;
class TSystemImage;
class TSystemPropertiesFolder;

namespace dialogs {

// An aperture stop past the last one that can be (the last surface, or
// the one before it with a finite image) becomes 0; a stop below 1 drops
// the given entrance-pupil diameter.
void ClampApertureStop(TOpticalSystemInformation& info, int surfaceCount);
// The focal and back focal lengths as shown: "Infinite" for a focal length
// of 0 or an afocal system (object and image at infinity).
std::string FocalLengthText(const TOpticalSystemInformation& info, double value);

// The dialog made without a parent on the document, or the open one shown
// and focused; the table editor's places it at its corner + (80, 80).
TPropertiesGeneralInfoDlg* OpenGeneralInfo(TSystemImage& doc, TSystemPropertiesFolder* folder);
// The dialog destroyed and deleted; the program forgets it.
void CloseGeneralInfo(TPropertiesGeneralInfoDlg* dialog);

}  // namespace dialogs

// A window object without a window, among the main editor's children: the
// editor's end deletes it, and it closes the general information, which has
// no parent to go with and works on the editor's document.
class TGeneralInfoKeeper : public TWindow {
public:
    TGeneralInfoKeeper(TWindow* editor, TPropertiesGeneralInfoDlg* dialog);
    ~TGeneralInfoKeeper() override;
    // The dialog went first.
    void Release() { dialog_ = nullptr; }

private:
    TPropertiesGeneralInfoDlg* dialog_;
};

class TPropertiesGeneralInfoDlg : public TColorDlg {
public:
    TPropertiesGeneralInfoDlg(TWindow* parent, TSystemImage& doc);
    ~TPropertiesGeneralInfoDlg() override;

    void SetupWindow() override;
    void SetControlColors() override;

    void RefreshValues();
    void ApplyValues();

    void CmRealRays();
    void CmApply();
    void CmOk() override;
    void CmCancel() override;
    void CmHelp();

protected:
    void EvDestroy();

private:
    void ShowValues();

    friend class TGeneralInfoKeeper;

    TSystemImage& doc_;
    TGeneralInfoKeeper* keeper_ = nullptr;
    std::unique_ptr<TMultiEdit> fields_;
    TCheckBox* realRays_;
    double settingPlane_ = 0;
    double length_ = 0;
    std::string focal_, backFocal_, strehl_;

    DECLARE_RESPONSE_TABLE(TPropertiesGeneralInfoDlg);
};
