#pragma once
// TSystemPropertiesFolder: the system table editor "Properties", a modeless
// folder of property pages over the editor's document. Pages write into the
// document when left; Apply makes one undo step and redraws everything;
// Cancel brings back the document the folder opened on, from its backup
// file; the close box keeps the window's place in the settings file.

#include <memory>
#include <string>

#include "dialogs/optimization_link.h"
#include "ui/bound_fields.h"
#include "ui/folders.h"

class TButton;
class TCheckBox;
class TPropertiesSurfacesDlg;
class TPupilPropertiesDlg;
class TPropertyPage;
class TPropertiesGeneralInfoDlg;
class TSystemImage;

// The open general-information and pupil dialogs, null while closed; the
// pupil dialog's offset from the folder's top-left corner; set when an
// optimization ended, so that the next Apply is labelled after it.
extern TPropertiesGeneralInfoDlg* GeneralInfoDialog;
extern TPupilPropertiesDlg* PupilDialog;
extern int PupilOffsetX, PupilOffsetY;
extern int OptimizationDone;

class TSystemPropertiesFolder : public TBookMarkFolder, public dialogs::PanelHost {
public:
    // The tabs in the order they show.
    enum Tab { ObjectTab, SurfacesTab, PositionTab, AsphericTab, LensArraysTab, DoeTab, SpectralTab, TabCount };

    TSystemPropertiesFolder(TWindow* parent, TSystemImage& doc);
    ~TSystemPropertiesFolder() override;

    void SetupWindow() override;
    const char* GetClassName() override { return "TSystemPropertiesFolder"; }
    void SetControlColors() override;
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;
    // The close box is the folder's own close, not a dialog's Cancel.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // PanelHost: the current page written and refilled, Apply.
    void ApplyPages() override;
    void RefreshPages() override;
    void CmApply() override;
    int ApplySurfacesTable() override;
    double FocusedCellValue() override;
    std::vector<int> MarkedSurfaceRows() override;
    void SetDextColumn(int row, double dext) override;
    bool DextAutoSet() override;
    TWindow* GeneralInfoPupilBox() override;
    void UpdateCellParameterPanel() override;
    void RedrawTable() override;
    TWindow& Window() override { return *this; }
    TSystemImage& Document() override { return doc_; }
    dialogs::OptimizationParameter& CurrentParameter() override { return parameter_; }
    void ShowCurrentParameter() override;

    // 1 when every glass is transparent over the spectrum, else the
    // warning and 0.
    int CheckGlasses();
    void CmOk() override;
    void CmCancel() override;
    void CmPrint();
    void CmHelp();
    // The panel's commands, passed to the optimizer's link.
    void CmOptimize();
    void CmDisableAll();
    void CmEnableDisable();
    // The close box's work: glasses checked, position saved, pupil dialog
    // closed; non-zero lets the folder close.
    virtual int PrepareClose();

    // The ".par" file of the system: beside it, or in the program folder
    // for an untitled system.
    std::string ParametersFile() const override;
    // The caption for the document's configurations.
    std::string CaptionText() const;
    // The saved left and top; -30000 when none was read.
    int SavedX() const { return savedX_; }
    int SavedY() const { return savedY_; }

    bool PanelShown() const { return link_ && link_->PanelShown(); }
    // Null when the program has no optimizer.
    dialogs::OptimizationLink* Link() { return link_.get(); }
    TPropertiesSurfacesDlg* SurfacesPage() const { return surfaces_; }
    TBookMarkDlg* Page(Tab tab) const { return pages_[tab]; }
    // The page on screen when it is one of the property pages, else null.
    TPropertyPage* CurrentPropertyPage() const;
    TBookMarkFolder* GlassFolder = nullptr;

protected:
    void EvClose();
    void EvDestroy();
    void EvMove(const TPoint& origin);
    void EvSetFocus(HWND lost);

private:
    TBookMarkDlg* MakePage(Tab tab);
    void ReadPosition();
    void PlaceAtSavedPosition();
    void WritePosition();
    bool RestoreFromBackup();
    static std::string BackupFile();

    TButton* optimize_ = nullptr;
    TCheckBox* showEachStep_ = nullptr;
    char designation_[5] = "---";
    int savedX_ = -30000, savedY_ = -30000;
    std::unique_ptr<TMultiEdit> fields_;
    TCheckBox* enableDisable_ = nullptr;
    dialogs::OptimizationParameter parameter_;
    std::unique_ptr<dialogs::OptimizationLink> link_;
    TBookMarkDlg* pages_[TabCount] = {};
    TPropertiesSurfacesDlg* surfaces_ = nullptr;
    TSystemImage& doc_;

    DECLARE_RESPONSE_TABLE(TSystemPropertiesFolder);
};

// The help context of a tab.
int TabHelpContext(int tab);
