// The printer and its page loop: every page is drawn on one recording DC
// with the device's capabilities and handed to the device when finished;
// between pages the queue is pumped so the abort window can cancel.
#include "platform/print/printer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/controls/edit.h"
#include "platform/print/print_internal.h"
#include "platform/user/app.h"
#include "platform/user/layerres.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"

namespace {

// Turns a print-out into a finished print job. Print takes the page range from the print-out, lets
// the print dialog change it when asked, and hands the result to RunJob, which records page after
// page on one DC and passes each recording to the job. Data carries the device, range and options
// between the printer and its dialogs, and Error the reason of a failure. After a page is added
// the waiting messages are delivered, so the abort window can set UserAbort, which the loop reads
// before the next page.
enum : UINT {
  IDS_PRINTEDTO = 32600, IDS_PRINTCAPTION = 32601, IDS_NOTPRINTED = 32602,
  IDS_FILEERROR = 32604, IDS_OUTOFMEMORY = 32605, IDS_PRINTERERROR = 32606
};

std::string LayerString(UINT id) { return plat::LoadStringText(plat::LayerModule(), id); }

// A layer string with %s replaced by the texts in turn.
std::string Format(UINT id, std::initializer_list<std::string> texts) {
  std::string pattern = LayerString(id), out;
  auto next = texts.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Inserted texts are not searched again, so a title containing %s stays whole. With no text
    // left, a further %s is copied as it stands.
    if (pattern.compare(i, 2, "%s") == 0 && next != texts.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

HWND TopLevelOf(TWindow* window) {
  HWND h = window ? window->GetHandle() : nullptr;
  while (h && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) && GetParent(h)) h = GetParent(h);
  return h;
}

// Delivers what waits in the queue; a quit request is left for the outer loop.
void PumpWaitingMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Taking the quit message off the queue would lose it, so it is posted again; returning at
      // once keeps this loop from fetching it forever.
      PostQuitMessage(int(msg.wParam));
      return;
    }
    if (plat::PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

int Escape(HDC dc, int escape, int, const void*, void* out) {
  if (escape != GETPHYSPAGESIZE || !out || GetDeviceCaps(dc, TECHNOLOGY) != DT_RASPRINTER) return 0;
  auto* size = static_cast<POINT*>(out);
  size->x = GetDeviceCaps(dc, PHYSICALWIDTH);
  size->y = GetDeviceCaps(dc, PHYSICALHEIGHT);
  return 1;
}

TPrinterAbortDlg::TPrinterAbortDlg(TWindow* parent, TPrinter& printer, const char* title)
    : TDialog(parent, "LAYER_PRINTABORT", &plat::LayerModuleObject()), printer_(printer),
      title_(title ? title : "") {}

TPrinterAbortDlg::~TPrinterAbortDlg() {
  // The parent may delete this window during the job; the null then makes the delete in RunJob do
  // nothing.
  if (printer_.AbortWindow == this) printer_.AbortWindow = nullptr;
}

void TPrinterAbortDlg::SetupWindow() {
  TDialog::SetupWindow();
  SetDlgItemText(Handle, IDC_PRINT_TITLE, title_.c_str());
}

void TPrinterAbortDlg::CmCancel() {
  // This only sets a flag: the window stays until RunJob deletes it, and the disabled button shows
  // that the request was taken.
  printer_.CancelJob();
  ::EnableWindow(GetDlgItem(IDCANCEL), FALSE);
}

// In a constructor the virtual call reaches TPrinter's own GetDefaultPrinter, even for a derived
// printer.
TPrinter::TPrinter(TApplication*) : Data(new TPrintDialog::TData) { GetDefaultPrinter(); }

TPrinter::~TPrinter() { delete Data; }

void TPrinter::ClearDevice() {
  Data->Device.clear();
  Data->OutputFile.clear();
  PageSize = TSize(0, 0);
}

void TPrinter::GetDefaultPrinter() {
  std::string name = plat::print::SystemDefaultPrinter();
  SetPrinter("", name.empty() ? plat::PdfPrinterName : name.c_str(), "");
}

void TPrinter::SetPrinter(const char*, const char* device, const char* output) {
  Data->Device = device ? device : "";
  Data->OutputFile = output ? output : "";
}

void TPrinter::Setup(TWindow* parent) {
  if (Data->Device.empty()) GetDefaultPrinter();
  // The flag selects the setup dialog and is taken off afterwards, or the next print dialog would
  // open as setup.
  Data->Flags |= PD_PRINTSETUP;
  TPrintDialog(parent, *Data).Execute();
  Data->Flags &= ~DWORD(PD_PRINTSETUP);
}

bool TPrinter::ExecPrintDialog(TWindow* parent) { return TPrintDialog(parent, *Data).Execute() == IDOK; }

TWindow* TPrinter::CreateAbortWindow(TWindow* parent, TPrintout& printout) {
  auto* window = new TPrinterAbortDlg(parent, *this, printout.GetTitle());
  if (window->Create()) window->ShowWindow(SW_SHOW);
  // The window is returned even when Create fails; RunJob owns it and deletes it.
  return window;
}

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt) {
  Error = 0;
  UserAbort = false;
  if (Data->Device.empty()) GetDefaultPrinter();
  Data->Title = printout.GetTitle();
  int minPage = 0, maxPage = 0, selFrom = 0, selTo = 0;
  printout.GetDialogInfo(minPage, maxPage, selFrom, selTo);
  bool range = minPage > 0 && minPage <= maxPage;
  Data->MinPage = range ? minPage : 0;
  Data->MaxPage = range ? maxPage : 0;
  Data->FromPage = range ? std::clamp(selFrom, minPage, maxPage) : 1;
  // FromPage is the lower bound, so the range never runs backwards: pages 1 to 10 with a selection
  // of 3 to 20 give 3 to 10. The range test above keeps the bounds in the order std::clamp
  // requires.
  Data->ToPage = range ? std::clamp(selTo, Data->FromPage, maxPage) : 1;
  // PD_PAGENUMS is cleared so that a page choice from an earlier job does not carry over.
  Data->Flags = range ? Data->Flags & ~DWORD(PD_NOPAGENUMS | PD_PAGENUMS) : Data->Flags | PD_NOPAGENUMS;
  if (prompt && !ExecPrintDialog(parent)) return false;
  // Without a known range, HasPage ends the loop unless a cancel or an error does so first.
  int from = range ? minPage : 1, to = range ? maxPage : INT_MAX;
  if (range && (Data->Flags & PD_PAGENUMS)) from = Data->FromPage, to = Data->ToPage;
  return RunJob(parent, printout, from, to);
}

bool TPrinter::RunJob(TWindow* parent, TPrintout& printout, int fromPage, int toPage) {
  std::unique_ptr<plat::print::Job> job = plat::print::OpenJob(*Data);
  const plat::RecordingCaps& caps = job->Caps();
  PageSize = TSize(caps.horzRes, caps.vertRes);
  if (!job->Begin(printout.GetTitle(), &Error)) {
    job.reset();
    ReportError(parent, printout);
    return false;
  }
  TPrintDC dc(plat::CreateRecordingDC(caps), true);
  printout.SetPrintParams(&dc, PageSize);
  HWND top = TopLevelOf(parent);
  // Only a window that was enabled before the job is enabled again at the end.
  bool reenable = top && IsWindowEnabled(top);
  if (reenable) EnableWindow(top, FALSE);
  // The page loop delivers messages, and one of them may close the window
  // printed from (and with it the abort window): the job then stops after
  // its page, and neither window is touched again.
  const HWND owner = parent ? parent->GetHandle() : nullptr;
  // Compares the pointer without following it, since parent may already be deleted.
  const auto parentGone = [&] { return owner && TWindow::FromHandle(owner) != parent; };
  AbortWindow = CreateAbortWindow(parent, printout);
  printout.BeginPrinting();
  printout.BeginDocument(fromPage, toPage, pfBoth);
  bool ok = true;
  for (int page = fromPage; page <= toPage && printout.HasPage(page); ++page) {
    TRect band(0, 0, PageSize.cx, PageSize.cy);
    printout.PrintPage(page, band, pfBoth);
    if (!job->AddPage(plat::TakeRecording(dc), &Error)) {
      ok = false;
      break;
    }
    PumpWaitingMessages();
    if (parentGone()) UserAbort = true;
    // The INT_MAX test stops ++page from overflowing in a job without a known range.
    if (UserAbort || page == INT_MAX) break;
  }
  printout.EndDocument();
  printout.EndPrinting();
  // dc is local, so the print-out must not keep its address.
  printout.SetPrintParams(nullptr, PageSize);
  // A cancelled job still has ok true and is finished with the pages it has; after a failed page
  // Finish is skipped.
  ok = ok && job->Finish(&Error);
  delete AbortWindow;
  AbortWindow = nullptr;
  if (parentGone()) parent = nullptr;
  if (reenable && IsWindow(top)) EnableWindow(top, TRUE);
  std::string file = ok ? job->AutomaticFile() : std::string();
  job.reset();  // a failed job removes its partial file
  if (!ok) {
    ReportError(parent, printout);
    return false;
  }
  if (!file.empty())
    MessageBox(parent ? parent->GetHandle() : nullptr, Format(IDS_PRINTEDTO, {file}).c_str(),
               LayerString(IDS_PRINTCAPTION).c_str(), MB_OK | MB_ICONINFORMATION);
  if (UserAbort) {
    Error = SP_APPABORT;
    return false;
  }
  return true;
}

void TPrinter::ReportError(TWindow* parent, TPrintout& printout) {
  UINT reason = Error == SP_OUTOFDISK ? IDS_FILEERROR : Error == SP_OUTOFMEMORY ? IDS_OUTOFMEMORY
                                                                                : IDS_PRINTERERROR;
  MessageBox(parent ? parent->GetHandle() : nullptr,
             Format(IDS_NOTPRINTED, {printout.GetTitle(), LayerString(reason)}).c_str(),
             LayerString(IDS_PRINTCAPTION).c_str(), MB_OK | MB_ICONEXCLAMATION);
}
