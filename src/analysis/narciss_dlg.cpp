/*
 * Shows the caller's narcissus parameters, reads and checks them when Compute is pressed, and has
 * the table computed on the caller's copy of the system. The computation runs inside the command
 * handler, and a callback after each row copies the results to the grid and moves the gauge.
 * Meanwhile busy_ makes close requests beep instead of ending the dialog. Accepted inputs are
 * stored in the caller's parameters before the computation starts, so they stay there even when it
 * stops with a message.
 */
#include "analysis/narciss_dlg.h"

#include "core/numfmt.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "editor/view_commands.h"
#include "model/document.h"
#include "platform/controls/edit.h"
#include "platform/controls/gauge.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dlgitem.h"
#include "platform/user/geometry.h"
#include "platform/user/help.h"
#include "platform/user/msgbox.h"
#include "platform/user/paint.h"

namespace {

enum : int {
  IDC_MINLAMBDA = 13101, IDC_MAXLAMBDA = 13102, IDC_SCENE = 13103, IDC_HOUSING = 13104, IDC_DETECTOR = 13105,
  IDC_SCANNER = 13106, IDC_FRACTION = 13107, IDC_TABLEPLACE = 13108, IDC_MAXANGLE = 13109,
  IDC_GAUGEPLACE = 13110, IDC_GAUGE = 13111, IDC_COMPUTE = 13100, IDC_HELP = 10360
};
constexpr COLORREF kTableText = RGB(0, 0, 128);
constexpr const char* kCaption = "Narciss message";

void SetNumber(HWND dialog, int id, double value) { SetDlgItemText(dialog, id, FormatDouble(value, 8, 3, 1e-8)); }

double ReadNumber(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return TextToDouble(text);
}

// A rectangle of the dialog's control in the dialog's client coordinates.
RECT ControlRect(HWND dialog, int id) {
  RECT r{};
  HWND control = ::GetDlgItem(dialog, id);
  GetWindowRect(control, &r);
  // Two points are mapped in one call because a RECT is laid out as its top left and bottom right
  // corners.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TFont* TableFont(HWND window) {
  HDC dc = GetDC(window);
  // Eight points in pixels: at 96 dots per inch 8 * 96 / 72 rounds to 11. By the GDI convention
  // the minus sign asks for the character height, not the cell height.
  const int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(window, dc);
  return new TFont("MS Sans Serif", height);
}

}  // namespace

void TMyTableWindow::GetCellColors(int column, int row, const char*, COLORREF* textColor, COLORREF*) {
  // A marked cell of column 0 keeps the colour passed in.
  if (column == 0 && !(GetGrid()->Cells().GetFlags(column, row) & CELL_MARKED)) *textColor = RGB(0, 128, 128);
}

DEFINE_RESPONSE_TABLE1(TNarcissDlg, TColorDlg)
  EV_COMMAND(IDC_COMPUTE, CmCompute),
  EV_COMMAND(IDOK, CmClose),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(IDC_HELP, CmHelp),
  EV_WM_CLOSE,
END_RESPONSE_TABLE;

TNarcissDlg::TNarcissDlg(TWindow* parent, TSystemImage* copy, TNarcissPar* par, int turned)
    : TColorDlg(parent, "NarcissDlg", nullptr, 80), copy_(copy), par_(par), turned_(turned) {}

void TNarcissDlg::SetupWindow() {
  TColorDlg::SetupWindow();
  HWND dialog = GetHandle();
  // Scanner is still the number counted from 1 here, so beyond 30 rows this makes one more than
  // the index needs: number 35 gives 36 rows, index 34 needs 35.
  const int rows = NarcissusTableRows(par_->Scanner);
  table_ = new TMyTableWindow(this, IDC_TABLEPLACE, TNarcissTable::Columns, rows, TableFont(dialog));
  table_->Create();
  table_->GetTopStrip()->SetFont(TableFont(dialog));
  table_->GetTopStrip()->Colors.text = kTableText;
  result_.Clear(rows);
  for (int c = 0; c < TNarcissTable::Columns; ++c) table_->SetTopTitle(c, result_.Headers[std::size_t(c)]);
  TWinTableEdit* grid = table_->GetGrid();
  grid->SetCellColors(kTableText, RGB(255, 255, 255));
  grid->SetMarkColors(kTableText, RGB(255, 255, 255));
  grid->SetGridColor(RGB(128, 128, 128));
  // Ten rows show; the header takes what is left.
  TRect box;
  table_->GetGridRect(box);
  const int W = box.right - box.left, H = box.bottom - box.top;
  // The remainders go to the header and to column 0, so the box is filled exactly. A box 340 wide
  // and 297 high gives w = 60 and h = 28, leaving 40 for column 0 and 17 for the header.
  const int h = (H - 14) / 10, w = (W - 40) / 5;
  grid->SetAllRowHeights(unsigned(h));
  table_->SetHeaderHeight(H - 10 * h);
  grid->SetColumnWidth(0, unsigned(W - 5 * w));
  for (int c = 1; c < TNarcissTable::Columns; ++c) grid->SetColumnWidth(c, unsigned(w));
  grid->SetAllReadOnly(1);

  SetNumber(dialog, IDC_MINLAMBDA, par_->MinWavelength);
  SetNumber(dialog, IDC_MAXLAMBDA, par_->MaxWavelength);
  SetNumber(dialog, IDC_SCENE, par_->SceneTemperature);
  SetNumber(dialog, IDC_HOUSING, par_->HousingTemperature);
  SetNumber(dialog, IDC_DETECTOR, par_->DetectorTemperature);
  SetNumber(dialog, IDC_FRACTION, par_->Fraction);
  SetNumber(dialog, IDC_MAXANGLE, par_->MaxScanAngle);
  SetDlgItemText(dialog, IDC_SCANNER, IntToText(par_->Scanner));

  const RECT place = ControlRect(dialog, IDC_GAUGEPLACE);
  gauge_ = new TGauge(this, "", IDC_GAUGE, place.left, place.top, place.right - place.left,
                      place.bottom - place.top, true, 2);
  gauge_->SetColor(TColor(GetSysColor(COLOR_HIGHLIGHT)));
  gauge_->SetLed(4, 80);
  gauge_->SetRange(0, 100);
  gauge_->Create();
  SetChildrenFont(dialog);
}

void TNarcissDlg::SetControlColors() {
  TColorDlg::SetControlColors();
  if (ControlKind == 1) {
    TextColor = RGB(0, 0, 127);
    BkColor = RGB(255, 255, 255);
    ControlBrush = WhiteBrush;
  }
}

// Fills par even when the check fails, so the caller must pass a scratch copy and keep it only on
// true. The scanner comes back in index alone; par.Scanner is left as it was.
bool TNarcissDlg::ReadInputs(TNarcissPar& par, int& index) {
  HWND dialog = GetHandle();
  par.MinWavelength = ReadNumber(dialog, IDC_MINLAMBDA);
  par.MaxWavelength = ReadNumber(dialog, IDC_MAXLAMBDA);
  par.SceneTemperature = ReadNumber(dialog, IDC_SCENE);
  par.HousingTemperature = ReadNumber(dialog, IDC_HOUSING);
  par.DetectorTemperature = ReadNumber(dialog, IDC_DETECTOR);
  par.Fraction = ReadNumber(dialog, IDC_FRACTION);
  par.MaxScanAngle = ReadNumber(dialog, IDC_MAXANGLE);
  char text[128] = {};
  GetDlgItemText(dialog, IDC_SCANNER, text, sizeof text);
  // The field counts surfaces from 1. The check accepts indices 2 to n - 2, so with 10 surfaces
  // the user may type 3 to 9.
  index = int(TextToInt(text)) - 1;
  const std::string message = CheckNarcissusInput(par, index, copy_->SurfaceCount());
  if (message.empty()) return true;
  MessageBox(dialog, message.c_str(), kCaption, MB_OK);
  return false;
}

// Cancel is not disabled here; the busy_ test in CmCancel holds it off.
void TNarcissDlg::EnableButtons(bool on) {
  ::EnableWindow(GetDlgItem(IDC_COMPUTE), on);
  ::EnableWindow(GetDlgItem(IDOK), on);
}

void TNarcissDlg::ShowTable() {
  TWinTableEdit* grid = table_->GetGrid();
  for (int c = 0; c < TNarcissTable::Columns; ++c) table_->SetTopTitle(c, result_.Headers[std::size_t(c)]);
  // The grid only grows, so after a smaller scanner number it can have more rows than the results;
  // the smaller count bounds both.
  const int rows = std::min(grid->Rows(), int(result_.Cells.size()));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < TNarcissTable::Columns; ++c) grid->Cells().GetCell(c, r).Text = result_.At(c, r);
  table_->Redraw();
}

// Called from within ComputeNarcissusTable, while CmCompute is still on the stack. Both the table
// and the gauge must therefore outlive the whole computation.
void TNarcissDlg::RowDone(int percent) {
  ShowTable();
  gauge_->SetValue(percent);
  gauge_->UpdateWindow();
}

void TNarcissDlg::Stop(const std::string& message) {
  MessageBox(GetHandle(), message.c_str(), kCaption, MB_OK);
}

void TNarcissDlg::CmCompute() {
  TNarcissPar par = *par_;
  int index = 0;
  if (!ReadInputs(par, index)) return;
  // Stays set until the final table is shown, so CmClose and CmCancel refuse during every row
  // callback.
  busy_ = 1;
  EnableButtons(false);
  TWinTableEdit* grid = table_->GetGrid();
  grid->ClearCells();
  // A scanner past the table's rows makes room for every row.
  if (grid->Rows() < NarcissusTableRows(index)) grid->SetRowCount(NarcissusTableRows(index));
  grid->SetCurrentCell(0, 0);
  table_->Redraw();
  gauge_->SetValue(0);
  gauge_->UpdateWindow();

  // From here on Scanner is the index counted from 0, as ComputeNarcissusTable expects.
  par.Scanner = index;
  *par_ = par;
  const std::string stop =
      ComputeNarcissusTable(*copy_, *par_, turned_, result_, [this](int percent) { RowDone(percent); });
  // Needed after a stop too: it shows the rows and headers finished before the message.
  ShowTable();
  // Moves to the "All" row, which follows the surface rows: with index 4 the surfaces fill rows 0
  // to 3 and the sums stand in row 4.
  if (stop.empty()) grid->SetCurrentCell(0, par_->Scanner);
  busy_ = 0;
  EnableButtons(true);
  // The message box handles messages while it is open, so busy_ and the buttons are restored
  // first.
  if (!stop.empty()) Stop(stop);
}

void TNarcissDlg::CmClose() {
  if (busy_) {
    MessageBeep(0);
    return;
  }
  CloseWindow(IDOK);
}

void TNarcissDlg::CmCancel() {
  if (busy_) {
    MessageBeep(0);
    return;
  }
  CloseWindow(IDCANCEL);
}

// The caption's close box takes the same way as Cancel and is refused during a computation too.
void TNarcissDlg::EvClose() { CmCancel(); }

void TNarcissDlg::CmHelp() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, 2020); }

int RunNarcissusDialog(TWindow* parent, TSystemImage& copy, TNarcissPar& par, int turned) {
  TNarcissDlg dialog(parent, &copy, &par, turned);
  // The editor's configuration commands close the dialog through this.
  NarcissusDialog = &dialog;
  const int result = dialog.Execute();
  // The dialog is a local object, so the global pointer must be cleared before this function
  // returns.
  NarcissusDialog = nullptr;
  return result;
}
