#pragma once
// The modal "Insert element" folder and the base of its pages. The editor
// has put a temporary plane into the document after the preceding surface
// and hands over the placement's record; each page builds its element as a
// small system of its own, and Apply puts it into the document in place of
// the plane, starting each time from the document as it was at opening. Ok
// keeps the last trial as one undo step "New element"; Cancel gives back
// the document as it was before the placement.

#include <memory>
#include <string>
#include <vector>

#include "editor/insert_element.h"
#include "model/rays.h"
#include "platform/user/window.h"
#include "ui/bound_fields.h"
#include "ui/color_dialog.h"

class TComboBox;
class TEditGraph;
class TOpticalEditor;
class TSystemImage;
class TBaseElementDlg;

class TElementFolder : public TColorDlg {
public:
    // The start pages, as the editor passes them.
    enum : int { LensPage = 0, SingleSurfacePage = 1, MirrorPage = 2, PrismPage = 3, LibraryPage = 4, PastePage = 5 };

    TElementFolder(TOpticalEditor& editor, TInsertedElementInfo info, int startPage);
    ~TElementFolder() override;

    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    void CmApply();
    void CreatePage();
    void CmView();
    void CmAutoAlign();
    void CmAlignElement();
    void CmSymmetry();
    void CmHelp();

    TSystemImage& Document() const;
    TSystemImage* Snapshot() const { return snapshot_.get(); }
    const TInsertedElementInfo& Info() const { return info_; }
    TEditGraph* Preview() const;
    // The page shown, and the page of a table number (null when absent).
    TBaseElementDlg* CurrentPage() const;
    TBaseElementDlg* Page(int number) const;
    // The table numbers of the combo's items, in their order.
    const std::vector<int>& Items() const { return items_; }
    // The folder's fields read back from or written to their controls.
    void ReadFields() { fields_->TransferFromControls(); }
    void WriteFields() { fields_->TransferToControls(); }

    double BeamDiameter;  // "D beam"

protected:
    void EvDestroy();

private:
    void SetTop();
    void Check(int id, int on);
    // The document made again from the snapshot, its spectrum and name kept.
    void RestoreDocument();

    TOpticalEditor& editor_;
    TInsertedElementInfo info_;
    int startPage_;
    std::unique_ptr<TSystemImage> snapshot_;
    std::unique_ptr<TMultiEdit> fields_;
    TComboBox* kinds_;
    TBaseElementDlg* pages_[6] = {};
    std::vector<int> items_;

    DECLARE_RESPONSE_TABLE(TElementFolder);
};

class TBaseElementDlg : public TColorDlg {
public:
    TBaseElementDlg(TElementFolder* folder, int resourceId, int kind, bool hasGlass);
    ~TBaseElementDlg() override;

    void SetupWindow() override;
    virtual void ReadGlass();
    virtual void ChooseGlass();
    // The element system built anew from the page's fields.
    virtual void CreateElement();
    virtual void InsertElement(TSystemImage& doc);
    virtual void ShowPreview(int rebuild);

    TCurrentRay GetBeamRay(int k) const;
    int FitApertures();

    TSystemImage* Element() const { return element_.get(); }
    int Kind() const { return kind_; }
    const std::string& Glass() const { return glass_; }
    double Index() const { return index_; }

protected:
    // The base's first build: the element system made from the snapshot
    // when missing, emptied, and the fields read back.
    void StartElement();
    void EvGlassChanged();
    void EvDestroy();

    std::unique_ptr<TSystemImage> element_;
    TElementFolder* folder_;
    int kind_;
    bool hasGlass_;
    std::string glass_ = "1.";
    double index_ = 1.0;
    int busy_ = 0;
    std::string glassEdit_;
    std::unique_ptr<TMultiEdit> fields_;

    DECLARE_RESPONSE_TABLE(TBaseElementDlg);
};

namespace dialogs {

// Runs the folder modally with the main window as parent.
void RunElementFolder(TOpticalEditor& editor, TInsertedElementInfo info, int startPage);

}  // namespace dialogs
