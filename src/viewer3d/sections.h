#pragma once
// TSectionDlg: the viewer's modal "Sections parameters" dialog. It lists the
// bodies with their two section angles in a table (one row per body), sets
// one pair for all, applies the angles to the picture, and keeps them (Ok)
// or puts back those from before the dialog (Cancel).

#include <vector>

#include "ui/color_dialog.h"
#include "viewer3d/scene.h"

class TOpticalViewer3D;
class TTableWindow;

class TSectionDlg : public TColorDlg {
public:
    TSectionDlg(TWindow* parent, TResId resId, std::vector<TSectionEntry>& sections, int count,
                TOpticalViewer3D* viewer);
    ~TSectionDlg() override;
    void SetupWindow() override;

    void CmSetForAll();
    void CmApply();
    void CmOk() override;
    void CmCancel() override;
    void FillTable();
    TTableWindow* GetTable() const { return Table; }

private:
    // The rows the table has and the entries it edits: one per body.
    int Rows() const;

    TOpticalViewer3D* Viewer;
    std::vector<TSectionEntry>& Sections;
    std::vector<TSectionEntry> Saved;
    int Count;
    TTableWindow* Table = nullptr;
    int Applied = 0;

    DECLARE_RESPONSE_TABLE(TSectionDlg);
};
