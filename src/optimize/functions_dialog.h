#pragma once
// TOptimizationFunctionsDlg: the modal dialog of the target functions, one
// configuration at a time: beams, required values and weights, the options
// and the narcissus settings. Every store writes into the functions object.

#include <memory>

#include "core/str.h"
#include "ui/color_dialog.h"
#include "ui/table/direct_table.h"

class TMultiEdit;
class TOptimizationFunctions;

// A table whose rows cannot be inserted or deleted: no pop-up menu.
class TFixedRowsTable : public TWinDirectTable {
public:
    using TWinDirectTable::TWinDirectTable;
    void ShowCellMenu(TCellPos*) override {}
};

class TOptimizationFunctionsDlg : public TColorDlg {
public:
    static constexpr int BeamRows = 10;
    static constexpr int FunctionRows = 8;

    TOptimizationFunctionsDlg(TWindow* parent, TOptimizationFunctions* functions);
    ~TOptimizationFunctionsDlg() override;

    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    void CmUnitMm() { SetUnit(2); }
    void CmUnitMin() { SetUnit(1); }
    void CmUnitGrad() { SetUnit(0); }
    void EvSpectrumChange();
    void EvPlacementChange();
    void CmPrevious() { Step(-1); }
    void CmNext() { Step(1); }
    void CmInitParameters();
    void CmLoad();
    void CmSave();

    void StoreFunctions();
    void ShowFunctions();

    int Configuration() const { return configuration_; }
    TFixedRowsTable* BeamsTable() const { return beams_; }
    TFixedRowsTable* FunctionsTable() const { return table_; }

private:
    void SetUnit(int unit);
    void Step(int delta);
    double Scale() const;
    bool NarcissAvailable() const;
    STRING ChooseFile(int mode);

    TOptimizationFunctions* functions_;
    int configuration_;
    std::unique_ptr<TMultiEdit> fields_;
    TFixedRowsTable* beams_ = nullptr;
    TFixedRowsTable* table_ = nullptr;
    int numbers_[BeamRows];
    double y_[BeamRows] = {}, z_[BeamRows] = {}, w_[BeamRows] = {};
    double required_[FunctionRows] = {}, weight_[FunctionRows] = {};
    STRING names_[FunctionRows];
    int rays_ = 3;
    int scanner_ = 0;
    double narcissWeight_ = 0.0;

    DECLARE_RESPONSE_TABLE(TOptimizationFunctionsDlg);
};
