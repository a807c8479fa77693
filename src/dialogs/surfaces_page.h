#pragma once
// The " Surfaces " page of the table editor: every surface as a row of
// radius, glass, thickness, outer and inner diameter and the codes of its
// further properties. The row under the cell cursor is the editor's current
// surface. The columns live in dialogs::SurfaceColumns; the table only
// shows and edits them.

#include "dialogs/surfaces_table_model.h"
#include "ui/folders.h"
#include "ui/table/direct_table.h"

class TBtn;
class TCheckBox;
class TSystemImage;
class TSystemPropertiesFolder;
class TPropertiesSurfacesDlg;

class TSurfacesTable : public TWinDirectTable {
public:
    TSurfacesTable(TPropertiesSurfacesDlg* page, int rows);

    void CellClicked(TCellPos* cell) override;
    void ShowCellMenu(TCellPos* cell) override;
    void CellDoubleClicked(TCellPos* cell) override;
    void CellKeyDown(UINT key, TCellPos* cell) override;
    void GetCellColors(int column, int row, const char* text, COLORREF* textColor, COLORREF* back) override;
    void CellModified() override { edited_ = 1; }

    virtual void AddSurface();
    virtual void InsertSurface();
    virtual void DeleteSurface();
    virtual void CutSurface();
    virtual void PasteLine();

    // Whether a cell was edited since the table was built.
    int Edited() const { return edited_; }
    int Rows() const { return rows_; }

private:
    TSystemPropertiesFolder* Folder() const;
    TSystemImage& Doc() const;
    bool IsSurfaceRow(int row) const;
    // The row's text red: a special radius, bound or inner bound.
    bool IsSpecialCell(int column, int row) const;
    // Text, selected and cursor colours of an existing surface's cell.
    void SurfaceColors(int column, int row, COLORREF* textColor, COLORREF* back) const;
    void AfterLineChange();

    TPropertiesSurfacesDlg* page_;
    int edited_ = 0;

    DECLARE_RESPONSE_TABLE(TSurfacesTable);
};

// The panel of the table editor for a cell of the surfaces table: cursor
// colours, tab colours, the glass folder's page, and while the optimization
// panel shows the cell's parameter.
void UpdateCellParameterPanel(TPropertiesSurfacesDlg& page, const TCellPos& cell);
// The general-information dialog shown, or opened beside the table editor.
void OpenGeneralInfoDialog(TSystemPropertiesFolder& folder);

class TPropertiesSurfacesDlg : public TBookMarkDlg {
public:
    explicit TPropertiesSurfacesDlg(TSystemPropertiesFolder* folder);
    ~TPropertiesSurfacesDlg() override;

    void SetupWindow() override;
    bool EnterPage() override;
    bool LeavePage() override;
    void SetControlColors() override;

    // The document into the table, and the table into the document; the
    // latter 1 when every surface has an outer diameter, and with the Apply
    // flag it asks to determine the missing ones.
    void FillTable();
    int ApplyTable(int fromApply);
    // The row of the cell cursor; it may lie past the last surface.
    int GetCurrentSurface() const;

    void CmAdd();
    void CmInsert();
    void CmDelete();
    void CmGlass();
    void CmShowRefractionIndex();
    void CmExternalBound();
    void CmInternalBound();
    void CmGeneralInfo();
    void CmPupil();

    bool DextAutoSet() const;
    void SetDextAutoSet(bool on);
    // Moves the cell cursor to column 0 of the first selected surface.
    void GoToSelectedSurface();

    TSystemPropertiesFolder* Folder() const { return folder_; }
    TSystemImage& Doc() const;
    TSurfacesTable* Table() const { return table_; }
    dialogs::SurfaceColumns& Columns() { return columns_; }
    int IndexMode() const { return indexMode_; }
    int LastGlassTab = 0;

private:
    void MakeTable(int rows);
    void RunBoundsDialog(int kind);

    TSystemPropertiesFolder* folder_;
    TSurfacesTable* table_ = nullptr;
    TSurfacesTable* retired_ = nullptr;
    TCheckBox* dextAutoSet_ = nullptr;
    dialogs::SurfaceColumns columns_;
    int indexMode_ = 0;
    TBtn* pupil_ = nullptr;

    DECLARE_RESPONSE_TABLE(TPropertiesSurfacesDlg);
};
