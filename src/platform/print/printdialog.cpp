// The print and print-setup dialogs on the layer's templates. The setup
// dialog is either the dialog itself (PD_PRINTSETUP) or a part opened by
// the print dialog's "Setup..." button; both send their messages through
// the print dialog's DialogFunction while their hook flag is on.
#include <algorithm>
#include <cstdlib>

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/print/print_internal.h"
#include "platform/print/printer.h"
#include "platform/user/app.h"
#include "platform/user/commdlg_internal.h"
#include "platform/user/layerres.h"

namespace {

// Shows the print and print-setup dialogs over a caller's TData: SetupWindow fills the controls
// from it, and CmOk checks them and writes the results straight back through the reference. A
// window message enters at WindowProc and goes to Route, which calls the virtual DialogFunction
// or, with the hook flag off, OwnHandling; the base handling then runs for the dialog the message
// came from, which routing_ remembers meanwhile. SetupWindow also posts kAnswerMessage, so a
// registered answerer works the dialog only after its controls are filled.
constexpr UINT kAnswerMessage = WM_USER + 0x600;  // private: ask the answerer

std::function<int(const plat::PrintDialogCall&)>& Answerer() {
  static std::function<int(const plat::PrintDialogCall&)> fn;
  return fn;
}

// Stops at once where a dialog would wait for a person who cannot answer.
void RequireSomeoneToAnswer(const char* which) {
  if (!Answerer() && !plat::commdlg::CanRun(false)) plat::commdlg::NoOneToAnswer(which, "");
}

// Lets the answerer work the dialog, then presses the button it names.
// done is the dialog's own flag: an answer that leaves the dialog running
// (no button, or OK on fields it refuses) stops the program where no
// person could end the dialog instead.
void Answer(HWND dialog, bool setup, const bool& done) {
  if (!Answerer()) return;
  int id = Answerer()(plat::PrintDialogCall{dialog, setup});
  // An id of 0 presses nothing, and the answerer may already have ended the dialog itself, so the
  // window is checked before the press.
  if (id && IsWindow(dialog))
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  if (!done && IsWindow(dialog) && !plat::commdlg::CanRun(false))
    plat::commdlg::NoOneToAnswer(setup ? "Print setup dialog still open after its answer"
                                       : "Print dialog still open after its answer",
                                 "");
}

// The whole text: a file name cut short would print to another file.
std::string ItemText(HWND dialog, int id) {
  std::string text(std::size_t(std::max(GetWindowTextLength(GetDlgItem(dialog, id)), 0)) + 1, '\0');
  text.resize(GetDlgItemText(dialog, id, text.data(), int(text.size())));
  return text;
}

// A whole decimal number in [low, high] from a field; false otherwise.
bool ReadNumber(HWND dialog, int id, int low, int high, int* out) {
  std::string text = ItemText(dialog, id);
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // strtol must stop at the end of the text: 12 passes, 12a leaves end at the a, and an empty
  // field is refused. The focus goes to the refused field, and out keeps its old value.
  if (text.empty() || !end || *end || v < low || v > high) {
    MessageBeep(MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, id));
    return false;
  }
  *out = int(v);
  return true;
}

struct Paper {
  int id;
  const char* name;
};
// The position in this table is also the position in the paper list: FillSetup adds the names in
// this order and ReadSetup turns the selected index back into an id, so index 1 is Letter. The
// list must therefore keep the order of adding.
constexpr Paper kPapers[] = {{DMPAPER_A4, "A4"}, {DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"},
                             {DMPAPER_A3, "A3"}, {DMPAPER_A5, "A5"}};

LRESULT SendItem(HWND dialog, int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  return SendMessage(GetDlgItem(dialog, id), msg, wp, lp);
}

void FillPrinters(HWND dialog, const TPrintDialog::TData& data) {
  SendItem(dialog, IDC_PRINT_PRINTER, CB_RESETCONTENT);
  for (const std::string& name : plat::print::SystemPrinters())
    SendItem(dialog, IDC_PRINT_PRINTER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendItem(dialog, IDC_PRINT_PRINTER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(plat::PdfPrinterName));
  const char* chosen = data.Device.empty() ? plat::PdfPrinterName : data.Device.c_str();
  // The search is for the whole name, so a printer whose name merely starts with the chosen one is
  // not taken; -1 starts it at the top. A printer that is no longer listed falls back to the last
  // entry.
  LRESULT at =
      SendItem(dialog, IDC_PRINT_PRINTER, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(chosen));
  if (at == CB_ERR) at = SendItem(dialog, IDC_PRINT_PRINTER, CB_GETCOUNT) - 1;
  SendItem(dialog, IDC_PRINT_PRINTER, CB_SETCURSEL, WPARAM(at));
}

std::string ChosenPrinter(HWND dialog) {
  LRESULT at = SendItem(dialog, IDC_PRINT_PRINTER, CB_GETCURSEL);
  if (at == CB_ERR) return plat::PdfPrinterName;
  char buffer[512] = {};
  // CB_GETLBTEXT takes no buffer size, so the length is checked first. It excludes the terminating
  // null: 511 characters just fit the 512 bytes, while 512 give the PDF printer instead.
  if (SendItem(dialog, IDC_PRINT_PRINTER, CB_GETLBTEXTLEN, WPARAM(at)) >= LRESULT(sizeof buffer))
    return plat::PdfPrinterName;
  SendItem(dialog, IDC_PRINT_PRINTER, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// The setup dialog's controls: printer, paper, orientation.
void FillSetup(HWND dialog, const TPrintDialog::TData& data) {
  FillPrinters(dialog, data);
  int selected = 0;
  for (int i = 0; i < int(std::size(kPapers)); ++i) {
    SendItem(dialog, IDC_PRINT_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kPapers[i].name));
    if (kPapers[i].id == data.PaperSize) selected = i;
  }
  SendItem(dialog, IDC_PRINT_PAPER, CB_SETCURSEL, WPARAM(selected), 0);
  CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_LANDSCAPE,
                   data.Orientation == DMORIENT_LANDSCAPE ? IDC_PRINT_LANDSCAPE : IDC_PRINT_ALL);
}

void ReadSetup(HWND dialog, TPrintDialog::TData& data) {
  data.Device = ChosenPrinter(dialog);
  LRESULT paper = SendItem(dialog, IDC_PRINT_PAPER, CB_GETCURSEL, 0, 0);
  if (paper >= 0 && paper < LRESULT(std::size(kPapers))) data.PaperSize = kPapers[paper].id;
  data.Orientation = IsDlgButtonChecked(dialog, IDC_PRINT_LANDSCAPE) == BST_CHECKED ? DMORIENT_LANDSCAPE
                                                                                     : DMORIENT_PORTRAIT;
}

}  // namespace

void plat::test::SetPrintDialogAnswerer(std::function<int(const PrintDialogCall&)> fn) {
  Answerer() = std::move(fn);
}

// The setup dialog opened from the print dialog: works on a copy of the
// data that OK hands back.
class TPrintDialog::TSetupPart : public TDialog {
 public:
  TSetupPart(TPrintDialog& owner)
      : TDialog(&owner, "LAYER_PRINTSETUP", &plat::LayerModuleObject()), owner_(owner),
        data_(owner.Data) {}
  int Execute() override {
    RequireSomeoneToAnswer("Print setup dialog");
    return TDialog::Execute();
  }
  void SetupWindow() override {
    TDialog::SetupWindow();
    FillSetup(Handle, data_);
    ::PostMessage(Handle, kAnswerMessage, 0, 0);
  }
  void CmOk() override {
    // The controls are read before the base ends the dialog, so data_ is complete when CmSetup
    // looks at it.
    ReadSetup(Handle, data_);
    TDialog::CmOk();
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // Handled ahead of Route, so DialogFunction never sees the private message.
    if (msg == kAnswerMessage) {
      Answer(Handle, true, Done);
      return 0;
    }
    return owner_.Route(this, true, msg, wp, lp);
  }
  // The qualified call skips the WindowProc above; a virtual call would go back into Route without
  // end.
  LRESULT Own(UINT msg, WPARAM wp, LPARAM lp) { return TDialog::WindowProc(msg, wp, lp); }
  const TData& Data() const { return data_; }

 private:
  TPrintDialog& owner_;
  TData data_;
};

DEFINE_RESPONSE_TABLE1(TPrintDialog, TDialog)
  EV_COMMAND(IDC_PRINT_SETUP, CmSetup),
  EV_CHILD_NOTIFY(IDC_PRINT_PRINTER, CBN_SELCHANGE, PrinterChanged),
END_RESPONSE_TABLE;

namespace {
// Takes the data as a parameter because it runs for the base's initialisation, before the member
// Data is bound.
TResId TemplateOf(const TPrintDialog::TData& data, TResId id) {
  if (id.IsString() || id.Id() != 0) return id;
  return TResId((data.Flags & PD_PRINTSETUP) ? "LAYER_PRINTSETUP" : "LAYER_PRINT");
}
TModule* ModuleOf(TResId id, TModule* module) {
  if (!id.IsString() && id.Id() == 0) return &plat::LayerModuleObject();
  return module ? module : TApplication::Current();
}
}  // namespace

TPrintDialog::TPrintDialog(TWindow* parent, TData& data, TResId templateId, TModule* module)
    : TDialog(parent, TemplateOf(data, templateId), ModuleOf(templateId, module)), Data(data) {
  // This writes into the caller's data. A derived constructor runs later and can clear either
  // flag; Route tests them at each message.
  Data.Flags |= PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
}

TPrintDialog::~TPrintDialog() = default;

int TPrintDialog::Execute() {
  RequireSomeoneToAnswer(IsSetup() ? "Print setup dialog" : "Print dialog");
  return TDialog::Execute();
}

LRESULT TPrintDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kAnswerMessage) {
    Answer(Handle, IsSetup(), Done);
    return 0;
  }
  return Route(this, IsSetup(), msg, wp, lp);
}

LRESULT TPrintDialog::Route(TDialog* from, bool setupDialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (!(Data.Flags & (setupDialog ? PD_ENABLESETUPHOOK : PD_ENABLEPRINTHOOK)))
    return OwnHandling(from, msg, wp, lp);
  // Calls nest: the print dialog's command message is still inside DialogFunction when CmSetup
  // runs the setup part. routing_ then goes from the print dialog to the part for each of its
  // messages and back, so the rest of the outer message is not handled as the part's.
  TDialog* outer = routing_;
  routing_ = from;
  LRESULT r = DialogFunction(msg, wp, lp);
  routing_ = outer;
  return r;
}

LRESULT TPrintDialog::DialogFunction(UINT msg, WPARAM wp, LPARAM lp) {
  // routing_ is null when DialogFunction is called from outside Route; the message then counts as
  // the print dialog's own.
  return OwnHandling(routing_ ? routing_ : this, msg, wp, lp);
}

LRESULT TPrintDialog::OwnHandling(TDialog* from, UINT msg, WPARAM wp, LPARAM lp) {
  // The only other dialog that passes itself to Route is the setup part, which makes the cast
  // below valid.
  if (from == this) return TDialog::WindowProc(msg, wp, lp);
  return static_cast<TSetupPart*>(from)->Own(msg, wp, lp);
}

void TPrintDialog::SetupWindow() {
  TDialog::SetupWindow();
  if (IsSetup()) {
    FillSetup(Handle, Data);
  } else {
    FillPrinters(Handle, Data);
    // Kept so that CmOk can tell an untouched name from one typed in.
    proposedFile_ = plat::print::ProposedPdfFile(Data.Title);
    SetDlgItemText(Handle, IDC_PRINT_FILE, Data.OutputFile.empty() ? proposedFile_.c_str()
                                                                   : Data.OutputFile.c_str());
    SetDlgItemText(Handle, IDC_PRINT_COPIES, std::to_string(Data.Copies).c_str());
    bool range = !(Data.Flags & PD_NOPAGENUMS);
    for (int id : {IDC_PRINT_RANGE, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_FROMLABEL, IDC_PRINT_FROM,
                   IDC_PRINT_TOLABEL, IDC_PRINT_TO})
      ::ShowWindow(GetDlgItem(id), range ? SW_SHOW : SW_HIDE);
    if (range) {
      CheckRadioButton(Handle, IDC_PRINT_ALL, IDC_PRINT_PAGES,
                       (Data.Flags & PD_PAGENUMS) ? IDC_PRINT_PAGES : IDC_PRINT_ALL);
      SetDlgItemText(Handle, IDC_PRINT_FROM, std::to_string(Data.FromPage).c_str());
      SetDlgItemText(Handle, IDC_PRINT_TO, std::to_string(Data.ToPage).c_str());
    }
    // Selecting an entry with CB_SETCURSEL sends no CBN_SELCHANGE, so the fields are matched to
    // the printer here.
    PrinterChanged();
  }
  ::PostMessage(Handle, kAnswerMessage, 0, 0);
}

// The file field belongs to the PDF printer; copies to system printers.
void TPrintDialog::PrinterChanged() {
  bool pdf = ChosenPrinter(Handle) == plat::PdfPrinterName;
  ::EnableWindow(GetDlgItem(IDC_PRINT_FILE), pdf);
  ::EnableWindow(GetDlgItem(IDC_PRINT_FILELABEL), pdf);
  ::EnableWindow(GetDlgItem(IDC_PRINT_COPIES), !pdf);
  if (pdf) SetDlgItemText(Handle, IDC_PRINT_COPIES, "1");
}

void TPrintDialog::CmSetup() {
  TSetupPart part(*this);
  if (part.Execute() != IDOK) return;
  // Only the fields that ReadSetup writes are taken over, so flags, page range and copies keep
  // their values.
  Data.Device = part.Data().Device;
  Data.PaperSize = part.Data().PaperSize;
  Data.Orientation = part.Data().Orientation;
  FillPrinters(Handle, Data);
  PrinterChanged();
}

void TPrintDialog::CmOk() {
  if (IsSetup()) {
    ReadSetup(Handle, Data);
    TDialog::CmOk();
    return;
  }
  std::string device = ChosenPrinter(Handle);
  int copies = 1, from = Data.FromPage, to = Data.ToPage;
  // The checks come before the first write, so a refused field leaves the dialog open and Data
  // unchanged. The disabled copies field is not read for the PDF printer.
  if (device != plat::PdfPrinterName && !ReadNumber(Handle, IDC_PRINT_COPIES, 1, 999, &copies)) return;
  bool pages = !(Data.Flags & PD_NOPAGENUMS) && IsDlgButtonChecked(Handle, IDC_PRINT_PAGES) == BST_CHECKED;
  // The first number is the lower bound of the second: with pages 1 to 10 and 4 as the first, the
  // second may be 4 to 10 but not 3.
  if (pages && (!ReadNumber(Handle, IDC_PRINT_FROM, Data.MinPage, Data.MaxPage, &from) ||
                !ReadNumber(Handle, IDC_PRINT_TO, from, Data.MaxPage, &to)))
    return;
  Data.Device = device;
  Data.Copies = copies;
  Data.Flags = pages ? (Data.Flags | PD_PAGENUMS) : (Data.Flags & ~DWORD(PD_PAGENUMS));
  Data.FromPage = from;
  Data.ToPage = to;
  if (device == plat::PdfPrinterName) {
    // The proposed name stays automatic (a new number when printing); a
    // name without a folder goes into the print folder.
    std::string file = ItemText(Handle, IDC_PRINT_FILE);
    if (file == proposedFile_) file.clear();
    // For example, out.pdf becomes PrintFolder() followed by /out.pdf, while /tmp/out.pdf stays as
    // typed.
    if (!file.empty() && file[0] != '/') file = plat::PrintFolder() + "/" + file;
    Data.OutputFile = file;
  }
  TDialog::CmOk();
}
