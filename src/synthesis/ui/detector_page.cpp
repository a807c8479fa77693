#include "synthesis/ui/detector_page.h"

#include "model/system.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/detector.h"
#include "synthesis/detector_array.h"
#include "synthesis/detector_transformer.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/settings_file.h"
#include "synthesis/state.h"
#include "synthesis/ui/curve_graph_window.h"
#include "synthesis/ui/scanner_page.h"
#include "ui/bound_fields.h"
#include "ui/file_chooser.h"
#include "ui/text_editor.h"

namespace {

enum {
  IDC_TABBAR = 10220, IDC_TYPE = 10280, IDC_RATIO = 10281, IDC_MAP = 12090, IDC_3DPLOT = 12080, IDC_UNIT = 2001,
  IDC_FILE = 10330, IDC_EDITFILE = 12205, IDC_VIEW = 12232, IDC_FILELABEL = 12210, IDC_SPECTRUM = 12212,
  IDC_TYPICAL = 12231, IDC_CHOSEN = 12202, IDC_ADD = 12221, IDC_REMOVE = 12230
};
enum { ID_LY = 10285, ID_LZ = 10290, ID_DY0 = 10286, ID_DZ0 = 10287 };

constexpr const char* TypeTexts[8] = {"None",        "Round",       "Rectangle",           "Matrix",
                                      "Single line", "Double line", "Optical transformer", "Matrix & Transformer"};
constexpr const char* OtdFilter = "Data (*.otd)|*.otd|All files (*.*)|*.*|";

int SelectedIndex(HWND dialog, int id) { return int(::SendMessage(::GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0)); }
void Select(HWND dialog, int id, int index) { ::SendMessage(::GetDlgItem(dialog, id), CB_SETCURSEL, WPARAM(index), 0); }
void Fill(HWND list, UINT add, std::initializer_list<const char*> texts) {
  for (const char* text : texts) ::SendMessage(list, add, 0, LPARAM(text));
}

std::vector<std::pair<int, float*>> ArrayFields(TDetectorArray& a) {
  return {{ID_LZ, &a.Lz}, {ID_LY, &a.Ly}, {ID_DY0, &a.dY0}, {ID_DZ0, &a.dZ0}};
}

}  // namespace

// ---------------------------------------------------------------- one detector

TDetectorElementDlg::TDetectorElementDlg(TWindow* parent, const char* resource, TTestObject* detector,
                                         std::vector<std::pair<int, float*>> fields, int disabledField)
    : TColorDlg(parent, resource), Detector(detector), bindings_(std::move(fields)), disabled_(disabledField) {}

TDetectorElementDlg::~TDetectorElementDlg() = default;

void TDetectorElementDlg::SetupWindow() {
  TColorDlg::SetupWindow();
  fields_ = std::make_unique<TMultiEdit>(this);
  for (auto [id, value] : bindings_) fields_->AddField(id, value, 'f', "%g");
  fields_->SetColors(RGB(0, 0, 192), RGB(255, 255, 255));
  if (disabled_) ::EnableWindow(::GetDlgItem(GetHandle(), disabled_), false);
  TransferToControls();
}

int TDetectorElementDlg::TransferFromControls() {
  if (fields_) fields_->TransferFromControls();
  const int result = Detector->TransferFromControls();
  if (fields_) fields_->TransferToControls();
  return result;
}

int TDetectorElementDlg::TransferToControls() {
  Detector->TransferToControls();
  if (fields_) fields_->TransferToControls();
  return 1;
}

// ---------------------------------------------------------------- transformer

DEFINE_RESPONSE_TABLE1(TTransformerDlg, TColorDlg)
  EV_COMMAND(IDC_FILE, CmFile),
  EV_COMMAND(IDC_EDITFILE, CmEdit),
  EV_COMMAND(IDC_VIEW, CmView),
END_RESPONSE_TABLE;

TTransformerDlg::TTransformerDlg(TWindow* parent, TDetectorOpticalTransformer* transformer)
    : TDetectorElementDlg(parent, "T_DetectorOpticalTransformer", transformer, {}), transformer_(transformer) {}

void TTransformerDlg::SetupWindow() {
  TDetectorElementDlg::SetupWindow();
  ::EnableWindow(::GetDlgItem(GetHandle(), IDC_VIEW), false);
}

std::string TTransformerDlg::ShownName(const std::string& name) {
  return name.size() >= 23 ? "..." + name.substr(name.size() - 20) : name;
}

int TTransformerDlg::TransferToControls() {
  transformer_->TransferToControls();
  if (!GetHandle()) return 1;
  const int n = TheTestImage->ImageSize;
  char text[96];
  std::snprintf(text, sizeof text, "dF=%g, Fmax=%g", transformer_->dF, n * transformer_->dF / 2);
  ::SetDlgItemText(GetHandle(), IDC_SPECTRUM, text);
  ::SetDlgItemText(GetHandle(), IDC_FILELABEL, ShownName(transformer_->FileName).c_str());
  return 1;
}

void TTransformerDlg::SetFileName(const std::string& name) {
  // A chosen name is kept as chosen: paths are not folded to lower case.
  transformer_->FileName = name;
  if (!GetHandle()) return;
  ::SetDlgItemText(GetHandle(), IDC_FILELABEL, ShownName(name).c_str());
  ::EnableWindow(::GetDlgItem(GetHandle(), IDC_EDITFILE), true);
  ::EnableWindow(::GetDlgItem(GetHandle(), IDC_VIEW), !name.empty());
}

void TTransformerDlg::CmFile() {
  TFileName chooser(this, OtdFilter, 0);
  const STRING path = chooser.Execute();
  if (!path.empty()) SetFileName(path);
}

void TTransformerDlg::CmEdit() {
  if (transformer_->FileName == "Untitled") transformer_->FileName += ".otd";
  auto* editor = new TOEditor(this, "Text editor", transformer_->FileName.c_str());
  editor->SetFileFilter("Transformer (*.otd)|*.otd|All files (*.*)|*.*|");
  editor->Create();
}

void TTransformerDlg::CmView() {
  if (!transformer_->ReadData()) {
    MessageBeep(MB_OK);
    return;
  }
  ShowTransformerGraph(TheTestImage->Owner, TransformerGraph(transformer_->FTable, transformer_->GTable));
}

// ---------------------------------------------------------------- type page

DEFINE_RESPONSE_TABLE1(TDetectorTypeDlg, TBookMarkDlg)
  EV_CHILD_NOTIFY(IDC_TYPE, CBN_SELCHANGE, EvTypeSelChange),
END_RESPONSE_TABLE;

TDetectorTypeDlg::TDetectorTypeDlg(TBookMarkFolder* folder, TImageSynthesis* synthesis)
    : TBookMarkDlg(folder, "T_DetectorTypeDlg"), folder_(folder), synthesis_(synthesis) {
  auto round = std::make_unique<TDetectorRound>(this);
  auto rectangle = std::make_unique<TDetectorRectangle>(this);
  auto matrix = std::make_unique<TDetectorMatrix>(this);
  auto single = std::make_unique<TDetectorSingleLine>(this);
  auto slide = std::make_unique<TDetectorSlide>(this);
  auto transformer = std::make_unique<TDetectorOpticalTransformer>(this);
  round->Setup();
  rectangle->Setup();
  matrix->Setup();
  single->Setup();
  slide->Setup();
  dialogs_[1] = std::make_unique<TDetectorElementDlg>(this, "T_DetectorRound", round.get(),
                                                      std::vector<std::pair<int, float*>>{{ID_LY, &round->Diameter}});
  dialogs_[2] = std::make_unique<TDetectorElementDlg>(
      this, "T_DetectorRectangle", rectangle.get(),
      std::vector<std::pair<int, float*>>{{ID_LY, &rectangle->Ly}, {ID_LZ, &rectangle->Lz}});
  dialogs_[3] = std::make_unique<TDetectorElementDlg>(this, "T_DetectorMatrix", matrix.get(), ArrayFields(*matrix));
  dialogs_[4] = std::make_unique<TDetectorElementDlg>(this, "T_DetectorSlide", single.get(), ArrayFields(*single), ID_DZ0);
  dialogs_[5] = std::make_unique<TDetectorElementDlg>(this, "T_DetectorSlide", slide.get(), ArrayFields(*slide));
  dialogs_[6] = std::make_unique<TTransformerDlg>(this, transformer.get());
  detectors_[7] = std::make_unique<TDetectorMatrixTransformer>(this, matrix.get(), transformer.get());
  detectors_[0] = std::make_unique<TDetectorNone>(this);
  detectors_[1] = std::move(round);
  detectors_[2] = std::move(rectangle);
  detectors_[3] = std::move(matrix);
  detectors_[4] = std::move(single);
  detectors_[5] = std::move(slide);
  detectors_[6] = std::move(transformer);
  dialogs_[0] = std::make_unique<TDetectorElementDlg>(this, "T_DetectorNone", detectors_[0].get(),
                                                      std::vector<std::pair<int, float*>>{});
  dialogs_[7] = std::make_unique<TDetectorElementDlg>(this, "T_DetectorTransformer_Matrix", detectors_[7].get(),
                                                      std::vector<std::pair<int, float*>>{});
  Current = TheDetectorParameters ? TheDetectorParameters->DetectorType : 0;
  synthesis_->Detector = detectors_[Current].get();
}

TDetectorTypeDlg::~TDetectorTypeDlg() {
  if (synthesis_->Detector && synthesis_->Detector->Parent == this) synthesis_->Detector = nullptr;
}

void TDetectorTypeDlg::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  RECT list;
  ::GetWindowRect(::GetDlgItem(GetHandle(), IDC_TYPE), &list);
  POINT below{list.left, list.bottom};
  ::ScreenToClient(GetHandle(), &below);
  const char* unit = synthesis_->System && !synthesis_->System->Info.ImageFinite ? "(mrad)" : "(mm)";
  for (int k = 0; k < 8; ++k) {
    dialogs_[k]->Create();
    ::SetWindowPos(dialogs_[k]->GetHandle(), nullptr, 4, below.y + 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (k >= 2 && k <= 5) ::SetDlgItemText(dialogs_[k]->GetHandle(), IDC_UNIT, unit);
    ::ShowWindow(dialogs_[k]->GetHandle(), k == Current ? SW_SHOW : SW_HIDE);
  }
  HWND type = ::GetDlgItem(GetHandle(), IDC_TYPE);
  for (const char* text : TypeTexts) ::SendMessage(type, CB_ADDSTRING, 0, LPARAM(text));
  Select(GetHandle(), IDC_TYPE, Current);
}

int TDetectorTypeDlg::Selected() const { return GetHandle() ? SelectedIndex(GetHandle(), IDC_TYPE) : Current; }

TTestObject* TDetectorTypeDlg::CurrentDetector() const {
  const int k = Selected();
  return k >= 0 && k < 8 ? detectors_[k].get() : nullptr;
}

int TDetectorTypeDlg::TransferFromControls() {
  const int k = Selected();
  if (k >= 1 && k <= 6) dialogs_[k]->TransferFromControls();
  if (k == 7) {
    dialogs_[3]->TransferFromControls();
    static_cast<TDetectorOpticalTransformer*>(detectors_[6].get())->ReadData();
  }
  return 1;
}

int TDetectorTypeDlg::TransferToControls() {
  const int k = Selected();
  if (k >= 0 && k <= 6) dialogs_[k]->TransferToControls();
  if (Scanner) {
    Scanner->DetectorType = k;
    folder_->EnablePage(Scanner, k == 1 || k == 2 || k == 4 || k == 5);
    folder_->PaintTabs();
  }
  return 1;
}

void TDetectorTypeDlg::EvTypeSelChange() {
  const int chosen = Selected();
  Select(GetHandle(), IDC_TYPE, Current);
  TransferFromControls();
  Select(GetHandle(), IDC_TYPE, chosen);
  if (chosen == Current || chosen < 0 || chosen > 7) return;
  ::ShowWindow(dialogs_[Current]->GetHandle(), SW_HIDE);
  Current = chosen;
  ::ShowWindow(dialogs_[Current]->GetHandle(), SW_SHOW);
  if (TheDetectorParameters) TheDetectorParameters->DetectorType = chosen;
  TransferToControls();
  synthesis_->Detector = detectors_[chosen].get();
  synthesis_->State = 0;
  // The Detector tab of the image-synthesis folder shows that a detector
  // takes part.
  auto* page = dynamic_cast<TBookMarkDlg*>(folder_->GetParentO());
  auto* outer = page ? dynamic_cast<TBookMarkFolder*>(page->GetParentO()) : nullptr;
  if (outer) {
    const COLORREF text = chosen ? RGB(192, 0, 0) : RGB(0, 0, 0);
    outer->SetPageColors(page, text, text);
    outer->PaintTabs();
  }
}

void TDetectorTypeDlg::SelectType(int type) {
  if (!GetHandle()) {
    Current = type;
    synthesis_->Detector = detectors_[type].get();
    return;
  }
  Select(GetHandle(), IDC_TYPE, type);
  EvTypeSelChange();
}

// ---------------------------------------------------------------- noise, filter

DEFINE_RESPONSE_TABLE1(TDetectorNoiseDlg, TBookMarkDlg)
  EV_CHILD_NOTIFY(IDC_TYPE, CBN_SELCHANGE, EvTypeSelChange),
END_RESPONSE_TABLE;

TDetectorNoiseDlg::TDetectorNoiseDlg(TBookMarkFolder* folder) : TBookMarkDlg(folder, "T_DetectorNoiseDlg") {}
TDetectorNoiseDlg::~TDetectorNoiseDlg() = default;

void TDetectorNoiseDlg::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  fields_ = std::make_unique<TMultiEdit>(this);
  fields_->AddField(IDC_RATIO, &TheDetectorParameters->NoiseRatio, 'f', "%g");
  fields_->SetColors(RGB(0, 0, 192), RGB(255, 255, 255));
  fields_->TransferToControls();
  Fill(::GetDlgItem(GetHandle(), IDC_TYPE), CB_ADDSTRING, {"None", "White"});
  Select(GetHandle(), IDC_TYPE, TheDetectorParameters->NoiseType);
}

int TDetectorNoiseDlg::TransferFromControls() {
  if (fields_) fields_->TransferFromControls();
  return 1;
}

int TDetectorNoiseDlg::TransferToControls() {
  if (fields_) fields_->TransferToControls();
  return 1;
}

void TDetectorNoiseDlg::EvTypeSelChange() {
  const int k = SelectedIndex(GetHandle(), IDC_TYPE);
  if (k >= 0) TheDetectorParameters->NoiseType = k;
}

DEFINE_RESPONSE_TABLE1(TDetectorFilterDlg, TBookMarkDlg)
  EV_COMMAND(IDC_ADD, CmAdd),
  EV_COMMAND(IDC_REMOVE, CmRemove),
END_RESPONSE_TABLE;

TDetectorFilterDlg::TDetectorFilterDlg(TBookMarkFolder* folder) : TBookMarkDlg(folder, "T_DetectorFilterDlg") {}

void TDetectorFilterDlg::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  Fill(::GetDlgItem(GetHandle(), IDC_TYPICAL), LB_ADDSTRING, {"Aperiodical", "Differential", "Integro-differential"});
}

void TDetectorFilterDlg::CmAdd() {
  HWND typical = ::GetDlgItem(GetHandle(), IDC_TYPICAL), chosen = ::GetDlgItem(GetHandle(), IDC_CHOSEN);
  const LRESULT k = ::SendMessage(typical, LB_GETCURSEL, 0, 0);
  if (k < 0) return;
  char text[80] = {};
  ::SendMessage(typical, LB_GETTEXT, WPARAM(k), LPARAM(text));
  const LRESULT at = ::SendMessage(chosen, LB_ADDSTRING, 0, LPARAM(text));
  ::SendMessage(chosen, LB_SETCURSEL, WPARAM(at), 0);
}

void TDetectorFilterDlg::CmRemove() {
  HWND chosen = ::GetDlgItem(GetHandle(), IDC_CHOSEN);
  const LRESULT k = ::SendMessage(chosen, LB_GETCURSEL, 0, 0);
  if (k < 0) return;
  const LRESULT left = ::SendMessage(chosen, LB_DELETESTRING, WPARAM(k), 0);
  if (left > 0) ::SendMessage(chosen, LB_SETCURSEL, WPARAM(k < left ? k : left - 1), 0);
}

// ---------------------------------------------------------------- the folder and the page

TTestDetectorFolder::TTestDetectorFolder(TWindow* page, TImageSynthesis* synthesis)
    : TBookMarkFolder(page, "T_DetectorParametersFolder", IDC_TABBAR, 1) {
  TypePage = new TDetectorTypeDlg(this, synthesis);
  NoisePage = new TDetectorNoiseDlg(this);
  FilterPage = new TDetectorFilterDlg(this);
  ScannerPage = new TDetectorScannerDlg(this, synthesis);
  TypePage->Scanner = ScannerPage;
  AddPage(TypePage, "   Type  ");
  AddPage(NoisePage, "  Noise  ");
  AddPage(FilterPage, "  Filter ");
  AddPage(ScannerPage, " Scanner ");
}

void TTestDetectorFolder::SetupWindow() {
  TBookMarkFolder::SetupWindow();
  EnablePage(FilterPage, false);
  TypePage->TransferToControls();
}

int TTestDetectorFolder::TransferFromControls() {
  const int type = TypePage->TransferFromControls(), noise = NoisePage->TransferFromControls();
  return type && noise ? 1 : 0;
}

int TTestDetectorFolder::TransferToControls() {
  const int type = TypePage->TransferToControls(), noise = NoisePage->TransferToControls();
  return type && noise ? 1 : 0;
}

DEFINE_RESPONSE_TABLE1(TTestDetector, TBookMarkDlg)
  EV_COMMAND(IDC_MAP, CmMap),
  EV_COMMAND(IDC_3DPLOT, Cm3DPlot),
  EV_WM_DESTROY,
END_RESPONSE_TABLE;

TTestDetector::TTestDetector(TBookMarkFolder* parent, TImageSynthesis* synthesis)
    : TBookMarkDlg(parent, "T_DetectorFolder") {
  if (!TheDetectorParameters) TheDetectorParameters = new TDetectorParameters;
  Folder = new TTestDetectorFolder(this, synthesis);
}

TTestDetector::~TTestDetector() { delete Folder; }

void TTestDetector::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  Folder->Create();
}

int TTestDetector::ComputeCurrent() {
  TTestObject* detector = CurrentDetector();
  if (!detector || !TransferFromControls()) return 0;
  return detector->Compute();
}

void TTestDetector::CmMap() {
  if (ComputeCurrent()) CurrentDetector()->ShowColorMap();
}

void TTestDetector::Cm3DPlot() {
  if (ComputeCurrent()) CurrentDetector()->Show3DPlot();
}

namespace {

// The array detectors in the file's order: matrix, double line, single line.
constexpr int ArrayTypes[3] = {3, 5, 4};

}  // namespace

void TTestDetector::StoreSettings(TSynthesisSettings& s) {
  TDetectorTypeDlg& type = *Folder->TypePage;
  for (int k = 1; k <= 6; ++k) type.Dialog(k)->TransferFromControls();
  Folder->ScannerPage->TransferFromControls();
  s.DetectorList = type.Current;
  s.Diameter = static_cast<TDetectorRound*>(type.Detector(1))->Diameter;
  const auto* rectangle = static_cast<TDetectorRectangle*>(type.Detector(2));
  s.RectLy = rectangle->Ly, s.RectLz = rectangle->Lz;
  TSynthesisSettings::Array* arrays[3] = {&s.Matrix, &s.DoubleLine, &s.SingleLine};
  for (int k = 0; k < 3; ++k) {
    const auto* a = static_cast<TDetectorArray*>(type.Detector(ArrayTypes[k]));
    *arrays[k] = {a->Ly, a->Lz, a->dY0, a->dZ0};
  }
  s.TransformerFile = static_cast<TDetectorOpticalTransformer*>(type.Detector(6))->FileName;
  const TScannerParameters& scanner = *TheScannerParameters;
  s.Frequence = scanner.Frequence, s.Tau = scanner.Tau;
  s.RealMovement = scanner.RealMovement, s.Yscanning = scanner.Yscanning;
}

void TTestDetector::ApplySettings(const TSynthesisSettings& s) {
  TDetectorTypeDlg& type = *Folder->TypePage;
  // The type first: the switch reads the fields of the type it leaves.
  if (s.DetectorList >= 0 && s.DetectorList < 8) type.SelectType(s.DetectorList);
  static_cast<TDetectorRound*>(type.Detector(1))->Diameter = s.Diameter;
  auto* rectangle = static_cast<TDetectorRectangle*>(type.Detector(2));
  rectangle->Ly = s.RectLy, rectangle->Lz = s.RectLz;
  const TSynthesisSettings::Array* arrays[3] = {&s.Matrix, &s.DoubleLine, &s.SingleLine};
  for (int k = 0; k < 3; ++k) {
    auto* a = static_cast<TDetectorArray*>(type.Detector(ArrayTypes[k]));
    a->Ly = arrays[k]->Ly, a->Lz = arrays[k]->Lz, a->dY0 = arrays[k]->dY0, a->dZ0 = arrays[k]->dZ0;
  }
  static_cast<TTransformerDlg*>(type.Dialog(6))->SetFileName(s.TransformerFile);
  TScannerParameters& scanner = *TheScannerParameters;
  scanner.Frequence = s.Frequence, scanner.Tau = s.Tau;
  scanner.RealMovement = s.RealMovement, scanner.Yscanning = s.Yscanning;
  for (int k = 1; k <= 6; ++k) type.Dialog(k)->TransferToControls();
  Folder->ScannerPage->TransferToControls();
}

void TTestDetector::EvDestroy() {
  DefaultProcessing();
  if (Folder->GetHandle()) Folder->Destroy(IDCANCEL);
  delete Folder;
  Folder = nullptr;
  delete TheDetectorParameters;
  TheDetectorParameters = nullptr;
}
