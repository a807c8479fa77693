// The print and print-setup dialogs: layer dialogs from built-in templates
// (printer list with the PDF printer and its file name, copies, paper,
// orientation, page range when the print-out has one). Their messages pass
// through the virtual DialogFunction while the hook flags say so, so a
// derived dialog sees them before the dialog's own handling.
#pragma once

#include <functional>
#include <string>

#include "platform/controls/dialog.h"

enum : DWORD {
  PD_ALLPAGES = 0x0, PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4,
  PD_NOPAGENUMS = 0x8, PD_COLLATE = 0x10, PD_PRINTTOFILE = 0x20, PD_PRINTSETUP = 0x40,
  PD_NOWARNING = 0x80, PD_RETURNDC = 0x100, PD_RETURNIC = 0x200, PD_RETURNDEFAULT = 0x400,
  PD_SHOWHELP = 0x800, PD_ENABLEPRINTHOOK = 0x1000, PD_ENABLESETUPHOOK = 0x2000,
  PD_ENABLEPRINTTEMPLATE = 0x4000, PD_ENABLESETUPTEMPLATE = 0x8000,
  PD_USEDEVMODECOPIES = 0x40000, PD_DISABLEPRINTTOFILE = 0x80000,
  PD_HIDEPRINTTOFILE = 0x100000, PD_NONETWORKBUTTON = 0x200000
};
// Paper sizes and orientations (the DEVMODE values).
enum : int {
  DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A5 = 11,
  DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2
};
// Control ids of the built-in templates.
enum : int {
  IDC_PRINT_SETUP = 1024,     // "Setup..." in the print dialog
  IDC_PRINT_ALL = 1056,       // page range: all (print); portrait (setup)
  IDC_PRINT_LANDSCAPE = 1057,  // setup
  IDC_PRINT_PAGES = 1058,     // page range: from-to
  IDC_PRINT_RANGE = 1072,     // the range's group box
  IDC_PRINT_FILELABEL = 1088,
  IDC_PRINT_FROMLABEL = 1089,
  IDC_PRINT_TOLABEL = 1090,
  IDC_PRINT_PAPER = 1137,
  IDC_PRINT_PRINTER = 1139,
  IDC_PRINT_FROM = 1152,
  IDC_PRINT_TO = 1153,
  IDC_PRINT_COPIES = 1154,
  IDC_PRINT_FILE = 1155,
  IDC_PRINT_TITLE = 1100      // the abort window's title line
};

class TPrintDialog : public TDialog {
 public:
  // The choices the dialogs show and return.
  struct TData {
    DWORD Flags = PD_NOSELECTION;
    int Error = 0;
    int FromPage = 1, ToPage = 1, MinPage = 0, MaxPage = 0;
    int Copies = 1;
    std::string Device;      // a system printer's name, or plat::PdfPrinterName
    std::string OutputFile;  // PDF printer: the file chosen; empty: a new name in the print folder
    int PaperSize = DMPAPER_A4;
    int Orientation = DMORIENT_PORTRAIT;
    std::string Title;  // the print-out's, which names the PDF printer's new files
  };

  // The print dialog, or the setup dialog when data has PD_PRINTSETUP. A
  // template id of 0 takes the built-in template; another names one of
  // module (the application's when null). Sets PD_ENABLEPRINTHOOK and
  // PD_ENABLESETUPHOOK, which a derived dialog may clear.
  TPrintDialog(TWindow* parent, TData& data, TResId templateId = TResId(0),
               TModule* module = nullptr);
  ~TPrintDialog() override;

  // Sees the messages of the print dialog (PD_ENABLEPRINTHOOK) and of the
  // setup dialog (PD_ENABLESETUPHOOK); the base does the dialog's own
  // handling of the message and returns its result.
  virtual LRESULT DialogFunction(UINT msg, WPARAM wParam, LPARAM lParam);

  TData& GetData() { return Data; }
  int Execute() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void SetupWindow() override;
  void CmOk() override;
  void CmSetup();
  void PrinterChanged();

 protected:
  TData& Data;

 private:
  class TSetupPart;
  friend class TSetupPart;
  bool IsSetup() const { return (Data.Flags & PD_PRINTSETUP) != 0; }
  // Runs a message of dialog from (this or the setup part) through the hook
  // when its flag is on.
  LRESULT Route(TDialog* from, bool setupDialog, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OwnHandling(TDialog* from, UINT msg, WPARAM wParam, LPARAM lParam);
  TDialog* routing_ = nullptr;
  std::string proposedFile_;  // the automatic PDF name shown in the file field

  DECLARE_RESPONSE_TABLE(TPrintDialog);
};

namespace plat {
// The printer list's entry of the PDF printer.
extern const char* const PdfPrinterName;

// The dialog as the answerer gets it: the dialog is up and set up; the
// answerer may work its controls (SendMessage, SetDlgItemText, clicks).
struct PrintDialogCall {
  HWND dialog = nullptr;
  bool setup = false;  // the print-setup dialog
};

namespace test {
// fn answers every print and setup dialog and returns the id of the button
// that ends it (IDOK or IDCANCEL), pressed through the dialog's messages.
// Without an answerer, a dialog where no person can answer stops the program.
void SetPrintDialogAnswerer(std::function<int(const PrintDialogCall&)> fn);
}  // namespace test
}  // namespace plat
