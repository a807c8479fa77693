#pragma once
// The pages of the light-source setup folder: the type page (zones or the
// solid's object temperatures, the 3D view), the limit, screen and
// wavelength tables and the comment.

#include "core/mem.h"
#include "core/str.h"
#include "lightsource/setup_folder.h"
#include "lightsource/source_table.h"

class TComboBox;
class TPaint3D;
class TEdit;

// The objects table: its temperature cells offer "Set for all objects".
class TLightSourceObjectTable : public TSourceTable {
public:
    using TSourceTable::TSourceTable;
    void ShowCellMenu(TCellPos* cell) override;
};

class TLightSourceSetupTypeDlg : public TLightSourceSetupPage {
public:
    static constexpr int ZoneRows = 20;

    explicit TLightSourceSetupTypeDlg(TLightSourceSetupFolder* folder);
    void SetupWindow() override;
    int StoreToSource() override;
    int LoadFromSource() override;

    void BuildZonesTable();
    void BuildObjectsTable(int n);
    void EvTypeChange();
    // The view of the source as it stands, after all pages were stored;
    // null (nothing done) when it has neither zones nor triangles.
    TPaint3D* Cm3DView();
    void Cm3DViewCommand() { Cm3DView(); }
    void CmSetForAllObjects();

    TLightSourceZonesTable* ZonesTable() const { return zonesTable_; }
    TLightSourceObjectTable* ObjectsTable() const { return objectsTable_; }

    Mem<int> ZoneNumbers;
    Mem<double> ZoneZ, ZoneAz, ZoneAy, ZoneBright;
    Mem<int> ObjectNumbers;
    Mem<STRING> ObjectNames;
    Mem<float> ObjectTemperatures;

private:
    int SelectedType() const;

    TLightSourceZonesTable* zonesTable_ = nullptr;
    TLightSourceObjectTable* objectsTable_ = nullptr;
    TComboBox* kind_;

    DECLARE_RESPONSE_TABLE(TLightSourceSetupTypeDlg);
};

// What one table page shows: its table's control and rows, the row labels
// (names, or numbers from 1) and the titles of its two columns.
struct TSourceTableLayout {
    int Control;
    int Rows;
    const char* Corner;
    const char* const* Names;  // null: rows numbered from 1
    const char* Title0;
    const char* Title1;
};

// A page of one fixed table of two columns over one list of the source.
class TSourceListPage : public TLightSourceSetupPage {
public:
    TSourceListPage(TLightSourceSetupFolder* folder, const char* resource, const TSourceTableLayout& layout);
    void SetupWindow() override;
    int StoreToSource() override;
    int LoadFromSource() override;

    TSourceTable* Table() const { return table_; }

    Mem<double> Column0, Column1;

protected:
    virtual TSourceTable* MakeTable() = 0;
    virtual int EntryCount() const = 0;
    virtual void LoadEntry(int i, double& a, double& b) const = 0;
    // The list resized to n entries, then entry i from its row.
    virtual void ResizeList(int n) = 0;
    virtual void StoreEntry(int i, double a, double b) = 0;

    const TSourceTableLayout& Layout;

private:
    Mem<int> numbers_;
    Mem<STRING> names_;
    TSourceTable* table_ = nullptr;
};

class TLightSourceSetupLimitDlg : public TSourceListPage {
public:
    explicit TLightSourceSetupLimitDlg(TLightSourceSetupFolder* folder);

protected:
    TSourceTable* MakeTable() override;
    int EntryCount() const override;
    void LoadEntry(int i, double& a, double& b) const override;
    void ResizeList(int n) override;
    void StoreEntry(int i, double a, double b) override;
};

class TLightSourceSetupScreenDlg : public TSourceListPage {
public:
    explicit TLightSourceSetupScreenDlg(TLightSourceSetupFolder* folder);

protected:
    TSourceTable* MakeTable() override;
    int EntryCount() const override;
    void LoadEntry(int i, double& a, double& b) const override;
    void ResizeList(int n) override;
    void StoreEntry(int i, double a, double b) override;
};

class TLightSourceSetupWaveLenghtDlg : public TSourceListPage {
public:
    explicit TLightSourceSetupWaveLenghtDlg(TLightSourceSetupFolder* folder);

protected:
    TSourceTable* MakeTable() override;
    int EntryCount() const override;
    void LoadEntry(int i, double& a, double& b) const override;
    void ResizeList(int n) override;
    void StoreEntry(int i, double a, double b) override;
};

class TLightSourceSetupMessageDlg : public TLightSourceSetupPage {
public:
    static constexpr int MaxComment = 511;

    explicit TLightSourceSetupMessageDlg(TLightSourceSetupFolder* folder);
    int StoreToSource() override;
    int LoadFromSource() override;

private:
    TEdit* edit_;
};
