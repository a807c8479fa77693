// Printing: the printer (the system's default printer, or the PDF printer
// writing into the print folder), its dialogs, the page DC and the page loop
// with its abort window. Each page is recorded on a recording DC with the
// printer's capabilities and replayed as vectors (bitmaps as images) onto
// the system printer or into the PDF file.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/recording.h"
#include "platform/print/printdialog.h"
#include "platform/print/printout.h"

enum : int { GETPHYSPAGESIZE = 12 };
// The printer errors (negative) a job can end with.
enum : int {
  SP_ERROR = -1, SP_APPABORT = -2, SP_USERABORT = -3, SP_OUTOFDISK = -4, SP_OUTOFMEMORY = -5
};

// Printer escapes: GETPHYSPAGESIZE writes the sheet's size in device pixels
// (a POINT) to out and returns 1. Other escapes and other DCs give 0.
int Escape(HDC dc, int escape, int inSize, const void* in, void* out);

// The page DC of a print job.
class TPrintDC : public TDC {
 public:
  explicit TPrintDC(HDC handle, bool autoDelete = false) : TDC(handle, autoDelete) {}
  int Escape(int escape, int inSize = 0, const void* in = nullptr, void* out = nullptr) {
    return ::Escape(GetHDC(), escape, inSize, in, out);
  }
};

class TPrinter;

// The abort window: the print-out's title and a Cancel button, which ends
// the job after the page being printed.
class TPrinterAbortDlg : public TDialog {
 public:
  TPrinterAbortDlg(TWindow* parent, TPrinter& printer, const char* title);
  // Tells the printer, whose job may still run when the parent deletes it.
  ~TPrinterAbortDlg() override;
  void SetupWindow() override;
  void CmCancel() override;

 private:
  TPrinter& printer_;
  std::string title_;
};

class TApplication;

class TPrinter {
 public:
  explicit TPrinter(TApplication* app = nullptr);
  virtual ~TPrinter();

  // Forgets the printer chosen; the next job takes the default printer.
  virtual void ClearDevice();
  // The print-setup dialog: printer, paper, orientation.
  virtual void Setup(TWindow* parent);
  // Prints the print-out, after the print dialog when prompt is true. False
  // when the dialog was cancelled, the job was cancelled (GetError()
  // SP_APPABORT) or failed (reported through ReportError).
  virtual bool Print(TWindow* parent, TPrintout& printout, bool prompt);
  // A box saying the print-out was not printed, and why.
  virtual void ReportError(TWindow* parent, TPrintout& printout);

  TPrintDialog::TData& GetSetup() { return *Data; }
  int GetError() const { return Error; }
  // The printable area of the current printer in device pixels.
  TSize GetPageSize() const { return PageSize; }
  // Called by the abort window: the job ends after the current page.
  void CancelJob() { UserAbort = true; }

 protected:
  // The system's default printer when there is one, else the PDF printer.
  virtual void GetDefaultPrinter();
  // Chooses a printer by its device name (a system printer or
  // plat::PdfPrinterName); output is the PDF printer's file (null or empty:
  // a new name in the print folder). The driver name is not used.
  virtual void SetPrinter(const char* driver, const char* device, const char* output);
  // Runs the print dialog on the print data; true when it ended with OK.
  virtual bool ExecPrintDialog(TWindow* parent);
  virtual TWindow* CreateAbortWindow(TWindow* parent, TPrintout& printout);

  TPrintDialog::TData* Data;
  int Error = 0;
  TSize PageSize{0, 0};
  bool UserAbort = false;

 private:
  friend class TPrinterAbortDlg;
  bool RunJob(TWindow* parent, TPrintout& printout, int fromPage, int toPage);
  TWindow* AbortWindow = nullptr;  // of the running job; null once deleted
};

namespace plat {

// The folder the PDF printer writes new files into: the setting when made,
// else the user's documents folder, else the home folder.
std::string PrintFolder();
void SetPrintFolder(const std::string& folder);  // empty: back to the default

// The capabilities of the PDF printer (600 dpi, the whole sheet printable)
// for a paper size and orientation.
RecordingCaps PdfPrinterCaps(int paperSize = DMPAPER_A4, int orientation = DMORIENT_PORTRAIT);

// Writes recorded pages as a PDF file of their capabilities' sheet size
// (through a temporary file renamed over path, so a failure leaves an old
// file as it was). False when the file cannot be written.
bool WritePdf(const std::vector<const Recording*>& pages, const std::string& path);

namespace test {
// Catches print jobs instead of a printer: each finished page of a job is
// appended to pages. caps: the device to act as (horzRes 0: the PDF
// printer's capabilities for the job's paper and orientation).
struct PrintRecorder {
  RecordingCaps caps;
  std::string document;  // the title of the last job
  std::vector<Recording> pages;
};
// null: print to the real printers again.
void SetPrinterForTests(PrintRecorder* recorder);
// A page drawn the way printers get it (the painter replay), on a new 32-bit
// bitmap of the printable area.
HBITMAP PaintPrintedPage(const Recording& page);
}  // namespace test
}  // namespace plat
