// Printing: the page loop on the recorder, the page DC's capabilities, the
// PDF printer's files, the abort window and the print dialogs with their
// hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/print/printer.h"
#include "platform/system/env_tempdir.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"

namespace {

// Pages while the last page's content said "more" (page 1 always); each
// page writes its number and can run a test's action.
class TMorePrintout : public TPrintout {
 public:
  // `morePages` is how many pages follow the first, so 0 prints one page and 2 prints three.
  explicit TMorePrintout(int morePages, const char* title = "Report") : TPrintout(title), more_(morePages) {}
  // The answer for a page depends on the page before it having been printed, so it holds only for
  // a job that starts at page 1 and goes up one page at a time.
  bool HasPage(int page) override { return page == 1 || lastSaidMore_; }
  // Leaves a text and then a line on the page before `onPage` runs, so whatever the action draws
  // comes after them in the recording. Tests rely on that order when they look at the first or
  // last operation.
  void PrintPage(int page, TRect& band, unsigned) override {
    printed.push_back(page);
    bands.push_back(band);
    std::string text = "Page " + std::to_string(page);
    TextOut(*DC, 100, 100, text.c_str(), int(text.size()));
    MoveToEx(*DC, 100, 300, nullptr);
    LineTo(*DC, 1100, 300);
    if (onPage) onPage(page);
    // Counts the pages printed so far, not the page number. With `more_` at 2, pages 1 and 2 give
    // 1 <= 2 and 2 <= 2, and page 3 gives 3 <= 2, which ends the job. The count goes on if the
    // same print-out is printed again.
    lastSaidMore_ = int(printed.size()) <= more_;
  }
  std::vector<int> printed;
  std::vector<TRect> bands;
  // Optional, and left empty by default. It runs inside `PrintPage`, so the page DC from
  // `GetPrintDC()` is still there for it to use.
  std::function<void(int)> onPage;

 private:
  int more_;
  bool lastSaidMore_ = false;
};

// A printout with a page range for the dialog.
class TRangePrintout : public TMorePrintout {
 public:
  // The 100 has no effect on the length here, because `HasPage` is overridden and no longer asks
  // what the last page said.
  TRangePrintout() : TMorePrintout(100) {}
  void GetDialogInfo(int& minPage, int& maxPage, int& from, int& to) override {
    minPage = 1, maxPage = 5, from = 1, to = 5;
  }
  // Must answer from the number alone: a job for pages 2 to 3 asks about page 2 when page 1 was
  // never printed, and the base class would say no.
  bool HasPage(int page) override { return page <= 5; }
};

// Opens the protected choices of the printer to the tests.
class TTestPrinter : public TPrinter {
 public:
  using TPrinter::SetPrinter;
  // Builds the usual window and keeps its pointer, so that an `onPage` action can find its
  // controls while the job runs.
  TWindow* CreateAbortWindow(TWindow* parent, TPrintout& printout) override {
    abortWindow = TPrinter::CreateAbortWindow(parent, printout);
    return abortWindow;
  }
  // Not reset after a job, so it is meant to be read only from within one.
  TWindow* abortWindow = nullptr;
};

// Puts a recorder in place of the printer, answers message boxes without a user and sends files to
// a temporary folder. These are global settings that refer to members of the fixture, so `SetUp`
// and `TearDown` have to stay in step.
class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::test::ResetQueue();
    plat::test::SetPrinterForTests(&recorder);
    // Each box is noted and answered with OK, so a test can check both that a box came up and that
    // none did.
    plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& c) {
      boxes.push_back(c);
      return IDOK;
    });
    plat::SetPrintFolder(folder.Path());
  }
  // The recorder and the box answerer refer to this fixture, and the dialog answerers set by tests
  // capture their locals, so all must be taken out before those objects die. Clearing the dialog
  // answerer also matters to the test that expects no one to answer.
  void TearDown() override {
    plat::test::SetPrinterForTests(nullptr);
    plat::test::SetMessageBoxAnswerer(nullptr);
    plat::test::SetPrintDialogAnswerer(nullptr);
    plat::SetPrintFolder("");
  }
  plat::test::PrintRecorder recorder;
  std::vector<plat::MessageBoxCall> boxes;
  TempFolder folder;
};

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa". Text without a match gives 0.
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// "/Type /Page" is also the start of "/Type /Pages", the node of the page tree, so those matches
// are taken off again. Two pages under one node give 3 - 1 = 2.
int PdfPages(const std::string& pdf) { return CountOf(pdf, "/Type /Page") - CountOf(pdf, "/Type /Pages"); }

TEST_F(Printing, PagesFollowWhileTheContentSaysMore) {
  for (int more : {0, 2}) {
    // The recorder belongs to the fixture and outlives the printer of each round, so the last
    // round's pages have to go first.
    recorder.pages.clear();
    TTestPrinter printer;
    TMorePrintout printout(more);
    EXPECT_TRUE(printer.Print(nullptr, printout, false));
    ASSERT_EQ(int(recorder.pages.size()), more + 1);
    EXPECT_EQ(recorder.document, "Report");
    for (const plat::Recording& page : recorder.pages) {
      // Each page holds only its own text and line.
      ASSERT_EQ(page.ops.size(), 2u);
      EXPECT_EQ(page.ops[0].kind, plat::RecordedOp::Text);
    }
    // Builds the last page's digit from the count: '1' + 0 is "1" and '1' + 2 is "3". This works
    // only while the page number has a single digit.
    EXPECT_EQ(recorder.pages.back().ops[0].text, U"Page " + std::u32string(1, char32_t('1' + more)));
    // One band per page: the whole printable area.
    for (const TRect& band : printout.bands)
      EXPECT_EQ(band, TRect(0, 0, printer.GetPageSize().cx, printer.GetPageSize().cy));
    EXPECT_EQ(printout.GetPrintDC(), nullptr);  // the page DC is gone with the job
  }
}

TEST_F(Printing, PageCapabilitiesAgreeAndGiveMillimetreUnits) {
  struct Case {
    int orientation;
    bool wide;
  } cases[] = {{DMORIENT_PORTRAIT, false}, {DMORIENT_LANDSCAPE, true}};
  for (const Case& c : cases) {
    recorder.pages.clear();
    TTestPrinter printer;
    printer.GetSetup().Orientation = c.orientation;
    TMorePrintout printout(0);
    // The checks run inside the page because the DC exists only during the job.
    printout.onPage = [&](int) {
      HDC dc = *printout.GetPrintDC();
      int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
      int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
      EXPECT_EQ(dpiX, 600);
      EXPECT_EQ(dpiY, 600);
      POINT sheet{0, 0};
      EXPECT_EQ(printout.GetPrintDC()->Escape(GETPHYSPAGESIZE, 0, nullptr, &sheet), 1);
      EXPECT_EQ(sheet.x, GetDeviceCaps(dc, PHYSICALWIDTH));
      EXPECT_EQ(sheet.y, GetDeviceCaps(dc, PHYSICALHEIGHT));
      // The PDF printer prints the whole A4 sheet.
      EXPECT_EQ(horz, sheet.x);
      EXPECT_EQ(vert, sheet.y);
      EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
      EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 0);
      // A4 measures 210 by 297 mm, and the short side is the vertical one in landscape. The half
      // millimetre of tolerance takes up rounding to whole pixels.
      EXPECT_NEAR((c.wide ? vert : horz) * 25.4 / 600, 210, 0.5);
      EXPECT_NEAR((c.wide ? horz : vert) * 25.4 / 600, 297, 0.5);
      int caps = GetDeviceCaps(dc, RASTERCAPS);
      EXPECT_EQ(caps & (RC_STRETCHBLT | RC_STRETCHDIB), RC_STRETCHBLT | RC_STRETCHDIB);
      EXPECT_EQ(printer.GetPageSize(), TSize(horz, vert));
      // Millimetre units as a page print-out sets them up.
      double aspect = double(dpiX) / dpiY;
      // The mapping mode has to come before the extents, since window and viewport extents are
      // ignored in the modes with fixed units.
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, int(horz * aspect), vert, nullptr);
      SetViewportExtEx(dc, horz, vert, nullptr);
      SIZE ext;
      GetWindowExtEx(dc, &ext);
      // With equal resolutions the aspect is 1 and the window extent equals `horz`, so the ratio
      // is 1 and one unit is one pixel. That leaves 600 / 25.2, about 23.81.
      double perMm = dpiX * (double(horz) / ext.cx) / 25.2;
      EXPECT_DOUBLE_EQ(perMm, 600 / 25.2);
      MoveToEx(dc, 0, 0, nullptr);
      // 10 times 23.81 is 238.1, which the cast cuts to 238, the length checked after the job.
      LineTo(dc, int(10 * perMm), 0);
    };
    ASSERT_TRUE(printer.Print(nullptr, printout, false));
    ASSERT_EQ(recorder.pages.size(), 1u);
    // The page already holds the text and line of `PrintPage`, so the line drawn by the action is
    // the last operation, not the first.
    const plat::RecordedOp& line = recorder.pages[0].ops.back();
    ASSERT_EQ(line.kind, plat::RecordedOp::Line);
    EXPECT_EQ(line.points[1].x - line.points[0].x, 238);  // 10 mm at 600 / 25.2 units per mm
  }
}

TEST_F(Printing, PictureStripsReachThePageAsThreeStretches) {
  const int width = 1200, height = 40;
  // A row takes 1200 * 3 = 3600 bytes, already a multiple of four, so the rows need no padding to
  // be a valid DIB.
  std::vector<std::uint8_t> bits(std::size_t(width) * 3 * height);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = std::uint8_t(i * 7);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  TTestPrinter printer;
  TMorePrintout printout(0);
  printout.onPage = [&](int) {
    HDC dc = *printout.GetPrintDC();
    // Strips 500 pixels wide, the last cut at the picture's edge.
    int strips = (width + 499) / 500;
    for (int k = 0; k < strips; ++k) {
      int x = k * 500, w = std::min(500, width - x);
      StretchDIBits(dc, 200 + x, 400, w, height, x, 0, w, height, bits.data(), &info, DIB_RGB_COLORS,
                    SRCCOPY);
    }
  };
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  ASSERT_EQ(recorder.pages.size(), 1u);
  std::vector<int> widths;
  for (const plat::RecordedOp& op : recorder.pages[0].ops)
    if (op.kind == plat::RecordedOp::Blit) {
      widths.push_back(op.rect.right - op.rect.left);
      // The recorded image must be as wide as its strip, so the page carries just the columns it
      // shows and not the 1200-pixel picture three times.
      EXPECT_EQ(op.imageWidth, op.rect.right - op.rect.left);
      EXPECT_EQ(op.rop, SRCCOPY);
    }
  EXPECT_EQ(widths, (std::vector<int>{500, 500, 200}));
}

TEST_F(Printing, CancelInTheAbortWindowEndsAfterTheCurrentPage) {
  TTestPrinter printer;
  TMorePrintout printout(10, "Long report");
  printout.onPage = [&](int page) {
    ASSERT_NE(printer.abortWindow, nullptr);
    HWND abort = printer.abortWindow->GetHandle();
    char title[64] = {};
    GetDlgItemText(abort, IDC_PRINT_TITLE, title, int(sizeof title));
    EXPECT_STREQ(title, "Long report");
    // Posted rather than sent, so the click waits in the queue until the page loop next delivers
    // messages. Page 2 is therefore finished, and page 3 is never begun although the print-out has
    // more.
    if (page == 2) PostMessage(GetDlgItem(abort, IDCANCEL), BM_CLICK, 0, 0);
  };
  EXPECT_FALSE(printer.Print(nullptr, printout, false));
  EXPECT_EQ(printer.GetError(), SP_APPABORT);
  EXPECT_EQ(printout.printed, (std::vector<int>{1, 2}));
  EXPECT_EQ(recorder.pages.size(), 2u);
  EXPECT_TRUE(boxes.empty());  // a cancelled job is no error
}

// The window printed from closes while its job runs (a message the page
// loop delivers): its abort window goes with it, and the job stops after
// the page, with no box owned by the window that is gone.
TEST_F(Printing, ClosingTheParentDuringAJobEndsItAfterThePage) {
  auto* parent = new TWindow(nullptr, "frame");
  parent->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  ASSERT_TRUE(parent->Create());
  // Taken before the job, because the window closes while the job runs and its handle is what
  // `IsWindow` is asked about afterwards.
  const HWND handle = parent->GetHandle();
  TTestPrinter printer;
  TMorePrintout printout(10);
  printout.onPage = [&](int page) {
    if (page == 2) PostMessage(handle, WM_CLOSE, 0, 0);
  };
  EXPECT_FALSE(printer.Print(parent, printout, false));
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(printer.GetError(), SP_APPABORT);
  EXPECT_EQ(printout.printed, (std::vector<int>{1, 2}));
  EXPECT_TRUE(boxes.empty());
}

// The same fixture with the recorder taken out again, so jobs reach the PDF printer and write real
// files into the temporary folder.
class PdfPrinting : public Printing {
 protected:
  void SetUp() override {
    // Has to come first: the base installs the recorder, and in the other order it would be back
    // in place when the test starts.
    Printing::SetUp();
    plat::test::SetPrinterForTests(nullptr);
  }
};

TEST_F(PdfPrinting, NamedFileHoldsEveryPage) {
  TTestPrinter printer;
  std::string path = folder / "out.pdf";
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // the permissions change. The test then shows that printing replaces the content and keeps the
  // mode.
  std::ofstream(path) << "old";
  namespace fs = std::filesystem;
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(path, mode);
  printer.SetPrinter("", plat::PdfPrinterName, path.c_str());
  TMorePrintout printout(1);
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  EXPECT_EQ(fs::status(path).permissions(), mode);
  std::string pdf = ReadFileBytes(path);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  EXPECT_EQ(PdfPages(pdf), 2);
  EXPECT_TRUE(boxes.empty());  // the file was named: no box
  // One entry in the folder means that writing left no helper file beside the result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST_F(PdfPrinting, DefaultFileGetsTheNextFreeNumberAndABox) {
  // Takes number 1 for this title. The slash in "Report/A" becomes an underscore in the file name,
  // so the new job has to move on to number 2 and leave this file alone.
  std::ofstream(folder / "Report_A-1.pdf") << "keep";
  TTestPrinter printer;
  printer.SetPrinter("", plat::PdfPrinterName, "");
  TMorePrintout printout(0, "Report/A");
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  std::string made = folder / "Report_A-2.pdf";
  EXPECT_EQ(ReadFileBytes(made).substr(0, 4), "%PDF");
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the new file should have 0666 & ~022 = 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(int(std::filesystem::status(made).permissions()), int(0666 & ~mask));
  EXPECT_EQ(ReadFileBytes(folder / "Report_A-1.pdf"), "keep");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Printed to " + made);
  EXPECT_EQ(boxes[0].caption, "Print");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
}

// A title longer than a file name may be still names the PDF printer's file.
TEST_F(PdfPrinting, ALongTitleGivesAFileNameThatFits) {
  TTestPrinter printer;
  printer.SetPrinter("", plat::PdfPrinterName, "");
  // 200 letters of two bytes make 400 bytes, well over the 255 that the name may have with its
  // number and extension.
  std::string title;
  for (int i = 0; i < 200; ++i) title += "\xC8";  // cp1251 Cyrillic: two UTF-8 bytes each
  TMorePrintout printout(0, title.c_str());
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  ASSERT_EQ(boxes.size(), 1u);
  auto files = std::filesystem::directory_iterator(folder.Path());
  ASSERT_NE(files, std::filesystem::directory_iterator());
  const std::string name = files->path().filename();
  EXPECT_LE(name.size(), 255u);
  EXPECT_EQ(name.substr(name.size() - 6), "-1.pdf");
  EXPECT_EQ(name.substr(0, 2), "\xD0\x98");  // whole letters only
  EXPECT_EQ(ReadFileBytes(files->path()).substr(0, 4), "%PDF");
}

TEST_F(PdfPrinting, UnwritableFileIsReportedAndLeavesNothing) {
  TTestPrinter printer;
  // The folder "missing" does not exist, so the file cannot be created. The temporary folder must
  // still be empty afterwards, which means that the printer does not make the folder itself.
  std::string path = folder / "missing/out.pdf";
  printer.SetPrinter("", plat::PdfPrinterName, path.c_str());
  TMorePrintout printout(0);
  EXPECT_FALSE(printer.Print(nullptr, printout, false));
  EXPECT_EQ(printer.GetError(), SP_OUTOFDISK);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\"Report\" was not printed: the file could not be written.");
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(PdfPrinting, RecordedPagesWriteAsPdf) {
  HDC dc = plat::CreateRecordingDC(plat::PdfPrinterCaps());
  Rectangle(dc, 100, 100, 2000, 1000);
  TextOut(dc, 200, 200, "Kalmo", 5);
  // Taking the recording hands over what was drawn so far and leaves the DC empty for the next
  // page. Both recordings stay usable after `DeleteDC`, which is why the PDF can be written later.
  plat::Recording first = plat::TakeRecording(dc);
  Ellipse(dc, 100, 100, 2000, 1000);
  plat::Recording second = plat::TakeRecording(dc);
  EXPECT_TRUE(plat::RecordingOf(dc)->ops.empty());
  DeleteDC(dc);
  std::string path = folder / "pages.pdf";
  ASSERT_TRUE(plat::WritePdf({&first, &second}, path));
  EXPECT_EQ(PdfPages(ReadFileBytes(path)), 2);
  EXPECT_FALSE(plat::WritePdf({&first}, folder / "missing/pages.pdf"));
}

// The print dialog as a page print-out's printer runs it: a dialog that
// logs what its hook sees, the setup part's hook switched off on request.
class THookDialog : public TPrintDialog {
 public:
  THookDialog(TWindow* parent, TData& data, std::vector<UINT>& log, bool setupHook)
      : TPrintDialog(parent, data), log_(log) {
    // The flag is only ever cleared here. With `setupHook` true it stays as the base class left
    // it.
    if (!setupHook) Data.Flags &= ~DWORD(PD_ENABLESETUPHOOK);
  }
  LRESULT DialogFunction(UINT msg, WPARAM wp, LPARAM lp) override {
    // Commands are stored as 0x10000 plus the control's id, above the message numbers, so OK is
    // 0x10001 and cannot be taken for message 1. The entry is made before the base class acts, so
    // it comes before whatever a nested dialog logs.
    log_.push_back(msg == WM_COMMAND ? 0x10000u + LOWORD(wp) : msg);
    return TPrintDialog::DialogFunction(msg, wp, lp);
  }

 private:
  // A reference to the printer's log, because the dialog is a temporary that is gone when
  // `ExecPrintDialog` returns.
  std::vector<UINT>& log_;
};

class THookPrinter : public TTestPrinter {
 public:
  explicit THookPrinter(bool setupHook) : setupHook_(setupHook) {}
  bool ExecPrintDialog(TWindow* parent) override {
    return THookDialog(parent, *Data, log, setupHook_).Execute() == IDOK;
  }
  std::vector<UINT> log;

 private:
  bool setupHook_;
};

// Reads the control's own style bit. `IsWindowVisible` would also depend on the dialog around it
// being shown.
bool Shown(HWND dialog, int id) { return GetWindowLongPtr(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE; }

// Picks an entry as a user would. `CB_SETCURSEL` sends no notification of its own, so
// `CBN_SELCHANGE` is sent to the dialog by hand. A text that is not in the list clears the
// selection.
void Choose(HWND dialog, int combo, const char* text) {
  HWND c = GetDlgItem(dialog, combo);
  SendMessage(c, CB_SETCURSEL, SendMessage(c, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(c));
}

TEST_F(Printing, PrintDialogHookSeesItsMessagesAndTheSetupOnlyWhenAsked) {
  for (bool setupHook : {false, true}) {
    recorder.pages.clear();
    THookPrinter printer(setupHook);
    std::size_t logBeforeSetup = 0, logAfterSetup = 0;
    // Called for both dialogs, the second time from within the first call: the click on the setup
    // button opens the setup part, which `call.setup` tells apart.
    plat::test::SetPrintDialogAnswerer([&](const plat::PrintDialogCall& call) {
      if (call.setup) {
        CheckRadioButton(call.dialog, IDC_PRINT_ALL, IDC_PRINT_LANDSCAPE, IDC_PRINT_LANDSCAPE);
        Choose(call.dialog, IDC_PRINT_PAPER, "A5");
        return IDOK;
      }
      EXPECT_FALSE(Shown(call.dialog, IDC_PRINT_FROM));  // this print-out offers no range
      EXPECT_TRUE(Shown(call.dialog, IDC_PRINT_PRINTER));
      logBeforeSetup = printer.log.size();
      // Sent, not posted, so the setup part has opened and closed when this returns. What its hook
      // saw lies between the two log marks.
      SendMessage(GetDlgItem(call.dialog, IDC_PRINT_SETUP), BM_CLICK, 0, 0);
      logAfterSetup = printer.log.size();
      return IDOK;
    });
    TMorePrintout printout(0);
    ASSERT_TRUE(printer.Print(nullptr, printout, true));
    const std::vector<UINT>& log = printer.log;
    auto has = [](auto from, auto to, UINT what) { return std::find(from, to, what) != to; };
    EXPECT_TRUE(has(log.begin(), log.end(), UINT(WM_INITDIALOG)));
    EXPECT_TRUE(has(log.begin(), log.end(), 0x10000u + IDC_PRINT_SETUP));
    // Looks only behind the second mark, so that an OK from the setup part cannot pass for the
    // print dialog's own.
    EXPECT_TRUE(has(log.begin() + std::ptrdiff_t(logAfterSetup), log.end(), 0x10000u + IDOK));
    // The setup part's OK reaches the hook only with its flag.
    EXPECT_EQ(has(log.begin() + std::ptrdiff_t(logBeforeSetup), log.begin() + std::ptrdiff_t(logAfterSetup),
                  0x10000u + IDOK),
              setupHook);
    EXPECT_EQ(printer.GetSetup().Orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(printer.GetSetup().PaperSize, DMPAPER_A5);
    ASSERT_EQ(recorder.pages.size(), 1u);
    plat::RecordingCaps a5 = plat::PdfPrinterCaps(DMPAPER_A5, DMORIENT_LANDSCAPE);
    EXPECT_EQ(recorder.pages[0].caps.physicalWidth, a5.physicalWidth);
    EXPECT_GT(a5.physicalWidth, a5.physicalHeight);
  }
}

TEST_F(Printing, PrintDialogRangeCopiesAndCancel) {
  TTestPrinter printer;
  TRangePrintout printout;
  plat::test::SetPrintDialogAnswerer([&](const plat::PrintDialogCall& call) {
    EXPECT_TRUE(Shown(call.dialog, IDC_PRINT_FROM));
    CheckRadioButton(call.dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
    SetDlgItemText(call.dialog, IDC_PRINT_FROM, "2");
    SetDlgItemText(call.dialog, IDC_PRINT_TO, "3");
    return IDOK;
  });
  ASSERT_TRUE(printer.Print(nullptr, printout, true));
  EXPECT_EQ(printout.printed, (std::vector<int>{2, 3}));

  // A range outside the print-out's pages keeps the dialog open; cancel then prints nothing.
  recorder.pages.clear();
  // A fresh print-out, since `printed` of the first already holds pages 2 and 3.
  TRangePrintout second;
  int asked = 0;
  plat::test::SetPrintDialogAnswerer([&](const plat::PrintDialogCall& call) {
    ++asked;
    CheckRadioButton(call.dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
    SetDlgItemText(call.dialog, IDC_PRINT_TO, "9");
    // Presses OK while the range ends at 9 and the last page is 5. The dialog must refuse and
    // stay, and the cancel returned below then ends it.
    SendMessage(call.dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(call.dialog));
    return IDCANCEL;
  });
  EXPECT_FALSE(printer.Print(nullptr, second, true));
  // The refused OK must keep the same dialog, not open another that would ask again.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(second.printed.empty());
  EXPECT_TRUE(recorder.pages.empty());
}

// Offscreen no one could end a dialog its answer left open: the program
// stops instead of waiting.
TEST_F(Printing, AnAnswerThatLeavesTheDialogOpenStops) {
  TTestPrinter printer;
  TRangePrintout printout;
  plat::test::SetPrintDialogAnswerer([](const plat::PrintDialogCall& call) {
    CheckRadioButton(call.dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
    SetDlgItemText(call.dialog, IDC_PRINT_TO, "9");
    return IDOK;
  });
  // The statement runs in a child process, so the printer here is unchanged by it, and the text is
  // matched against what the child writes to standard error.
  EXPECT_DEATH(printer.Print(nullptr, printout, true), "still open after its answer");
  plat::test::SetPrintDialogAnswerer([](const plat::PrintDialogCall&) { return 0; });
  EXPECT_DEATH(printer.Setup(nullptr), "still open after its answer");
}

TEST_F(Printing, SetupDialogChangesPaperOnlyWithOk) {
  TTestPrinter printer;
  // Cancel goes first, while the paper is still A4. After OK the same printer keeps Letter, so the
  // other order would fail.
  for (int answer : {IDCANCEL, IDOK}) {
    plat::test::SetPrintDialogAnswerer([&](const plat::PrintDialogCall& call) {
      EXPECT_TRUE(call.setup);
      Choose(call.dialog, IDC_PRINT_PAPER, "Letter");
      return answer;
    });
    printer.Setup(nullptr);
    EXPECT_EQ(printer.GetSetup().PaperSize, answer == IDOK ? DMPAPER_LETTER : DMPAPER_A4);
    // `PD_PRINTSETUP` asks for the setup dialog instead of the print dialog, so it must not stay
    // set for a later print.
    EXPECT_EQ(printer.GetSetup().Flags & PD_PRINTSETUP, 0u);
  }
  TMorePrintout printout(0);
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  EXPECT_NEAR(recorder.pages[0].caps.physicalWidth * 25.4 / 600, 215.9, 0.5);  // 8.5 inches
}

TEST_F(Printing, DialogWithNoOneToAnswerStops) {
  TTestPrinter printer;
  TMorePrintout printout(0);
  EXPECT_DEATH(printer.Print(nullptr, printout, true), "no one to answer");
  EXPECT_DEATH(printer.Setup(nullptr), "no one to answer");
}

TEST_F(PdfPrinting, DialogSendsTheJobToTheFileTyped) {
  TTestPrinter printer;
  printer.SetPrinter("", "", "");
  std::string proposed;
  plat::test::SetPrintDialogAnswerer([&](const plat::PrintDialogCall& call) {
    // The printer is chosen before the file field is read, because the proposed name and the
    // enabled field are checked for the PDF printer.
    Choose(call.dialog, IDC_PRINT_PRINTER, plat::PdfPrinterName);
    char text[512] = {};
    GetDlgItemText(call.dialog, IDC_PRINT_FILE, text, int(sizeof text));
    proposed = text;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(call.dialog, IDC_PRINT_FILE)));
    // A name without a folder ends up in the print folder, and the proposed file must then not
    // appear.
    SetDlgItemText(call.dialog, IDC_PRINT_FILE, "chosen.pdf");
    return IDOK;
  });
  TMorePrintout printout(0, "Editor");
  ASSERT_TRUE(printer.Print(nullptr, printout, true));
  EXPECT_EQ(proposed, folder / "Editor-1.pdf");
  EXPECT_EQ(ReadFileBytes(folder / "chosen.pdf").substr(0, 4), "%PDF");
  EXPECT_FALSE(std::filesystem::exists(folder / "Editor-1.pdf"));

  // A long path typed arrives whole, not cut to another file's name.
  std::string deep;
  // Each step adds ten characters, as in "folder100/", so the path grows to 1200 characters while
  // each folder name stays short enough to be created.
  for (int i = 0; i < 120; ++i) deep += "folder" + std::to_string(100 + i) + "/";
  // Made beforehand, as a file in a folder that does not exist cannot be written.
  std::filesystem::create_directories(folder / deep);
  plat::test::SetPrintDialogAnswerer([&](const plat::PrintDialogCall& call) {
    SetDlgItemText(call.dialog, IDC_PRINT_FILE, (deep + "long.pdf").c_str());
    return IDOK;
  });
  ASSERT_TRUE(printer.Print(nullptr, printout, true));
  EXPECT_EQ(ReadFileBytes(folder / (deep + "long.pdf")).substr(0, 4), "%PDF");
}

// Ink, not the antialiased fringe a printer's glyphs may have.
bool Dark(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) < 3 * 160; }

// The printers' replay puts every primitive where the software renderer
// puts it: the ink of the two pictures of one page nearly coincides.
TEST(PrintReplay, VectorPageMatchesTheRenderedPage) {
  // The printable area equals the sheet, so there are no margins to shift one picture against the
  // other.
  plat::RecordingCaps caps;
  caps.horzRes = caps.physicalWidth = 400;
  caps.vertRes = caps.physicalHeight = 300;
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
  } cases[] = {
      {"line", [](HDC dc) { MoveToEx(dc, 20, 30, nullptr); LineTo(dc, 350, 250); }},
      {"wide line", [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 7, RGB(0, 0, 0));
         SelectObject(dc, pen);
         MoveToEx(dc, 20, 200, nullptr);
         LineTo(dc, 350, 40);
         // A pen still selected into a DC cannot be deleted, so a stock pen takes its place first.
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
       }},
      {"rectangle", [](HDC dc) { Rectangle(dc, 40, 50, 300, 200); }},
      {"filled ellipse", [](HDC dc) {
         // The stock gray is 128 in each channel, a sum of 384 and under the limit of 480 in
         // `Dark`, so the filling counts as ink.
         SelectObject(dc, GetStockObject(GRAY_BRUSH));
         Ellipse(dc, 40, 50, 300, 200);
       }},
      {"polygon", [](HDC dc) {
         POINT p[] = {{30, 250}, {200, 20}, {370, 250}};
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         Polygon(dc, p, 3);
       }},
      {"text", [](HDC dc) {
         HFONT f = CreateFont(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
         HGDIOBJ old = SelectObject(dc, f);
         SetTextAlign(dc, TA_CENTER | TA_BASELINE);
         TextOut(dc, 200, 150, "Kalmo 42", 8);
         SelectObject(dc, old);
         DeleteObject(f);
       }},
      {"turned text", [](HDC dc) {
         // The escapement is in tenths of a degree, so 900 turns the text by 90 degrees and it
         // runs upwards.
         HFONT f = CreateFont(-30, 0, 900, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
         HGDIOBJ old = SelectObject(dc, f);
         TextOut(dc, 150, 250, "Lens", 4);
         SelectObject(dc, old);
         DeleteObject(f);
       }},
      {"opaque text", [](HDC dc) {
         SetBkMode(dc, OPAQUE);
         // Blue adds up to 255 and so counts as ink, which brings the place and size of the
         // background box into the comparison as well.
         SetBkColor(dc, RGB(0, 0, 255));
         TextOut(dc, 30, 30, "Box", 3);
       }},
      {"picture", [](HDC dc) {
         std::vector<std::uint8_t> bits(16 * 3 * 8);
         // `i / 3` is the pixel and `i / 48` the row, as 16 pixels take 48 bytes. Their sum
         // alternates along and across the rows, giving a checkerboard whose pixels are fully
         // black or white.
         for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = (i / 3 + i / 48) % 2 ? 0 : 255;
         BITMAPINFO info{};
         info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 8, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
         // Enlarges 16 by 8 pixels to 320 by 160, so each becomes a square of 20 by 20.
         StretchDIBits(dc, 50, 40, 320, 160, 0, 0, 16, 8, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
       }},
  };
  for (const Case& c : cases) {
    HDC dc = plat::CreateRecordingDC(caps);
    c.draw(dc);
    plat::Recording page = plat::TakeRecording(dc);
    DeleteDC(dc);
    // One recording goes down both paths, so a difference comes from the drawing and not from what
    // was recorded.
    HBITMAP rendered = plat::RenderRecording(&page, 1), painted = plat::test::PaintPrintedPage(page);
    const std::uint32_t* a = plat::BitmapPixels32(rendered);
    const std::uint32_t* b = plat::BitmapPixels32(painted);
    ASSERT_TRUE(a && b) << c.name;
    int both = 0, either = 0;
    for (int i = 0; i < caps.horzRes * caps.vertRes; ++i) {
      bool inkA = Dark(a[i]), inkB = Dark(b[i]);
      // Compares the ink the pictures share with the ink found in either. Shared ink of 85 pixels
      // out of 100 gives 0.85 and passes, while white paper is left out so that it cannot hide a
      // misplaced shape.
      both += inkA && inkB;
      either += inkA || inkB;
    }
    // Two blank pictures would agree without showing anything, and the division below needs a
    // count above zero.
    ASSERT_GT(either, 0) << c.name;
    EXPECT_GT(double(both) / either, 0.8) << c.name;
    // Deleted only after the loop, because `a` and `b` point at the pixels of these bitmaps.
    DeleteObject(rendered);
    DeleteObject(painted);
  }
}

}  // namespace
