#pragma once
// The narcissus dialog: the analysis inputs, "Compute", and the table of
// predicted temperature differences, one column per scanner angle, filled
// row by row with a progress bar.

#include "analysis/narciss_compute.h"
#include "ui/color_dialog.h"
#include "ui/table/table_window.h"

class TGauge;
class TSystemImage;

// The result table: column 0 the surface numbers in teal.
class TMyTableWindow : public TTableWindow {
 public:
  using TTableWindow::TTableWindow;
  void GetCellColors(int column, int row, const char* text, COLORREF* textColor, COLORREF* background) override;
};

class TNarcissDlg : public TColorDlg {
 public:
  // copy, par: the editor's, not owned; turned: 1 when the editor turned
  // the copy so that the detector is surface 0.
  TNarcissDlg(TWindow* parent, TSystemImage* copy, TNarcissPar* par, int turned);

  void SetupWindow() override;
  void SetControlColors() override;
  void CmCompute();
  // Each only beeps while a computation runs.
  void CmClose();
  void CmCancel() override;
  void EvClose();
  void CmHelp();

  int Busy() const { return busy_; }
  TMyTableWindow* Table() const { return table_; }
  TGauge* Gauge() const { return gauge_; }

 protected:
  // After every row of a computation: the table and the gauge repainted.
  virtual void RowDone(int percent);

 private:
  // The inputs as typed; false with the message shown when one is wrong.
  bool ReadInputs(TNarcissPar& par, int& index);
  void Stop(const std::string& message);
  void ShowTable();
  void EnableButtons(bool on);

  TSystemImage* copy_;
  TNarcissPar* par_;
  int turned_;
  TMyTableWindow* table_ = nullptr;  // children of the dialog
  TGauge* gauge_ = nullptr;
  int busy_ = 0;
  TNarcissTable result_;

  DECLARE_RESPONSE_TABLE(TNarcissDlg);
};

// Runs the dialog modally over parent, as NarcissusDialog: the editor's hook.
int RunNarcissusDialog(TWindow* parent, TSystemImage& copy, TNarcissPar& par, int turned);
