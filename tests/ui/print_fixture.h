// The toolkit's printing windows in tests: an application with the toolkit's
// resources, message boxes recorded and answered from a list, the file and
// print dialogs answered, pages caught by the print recorder (the PDF
// printer's 600 dpi A4 sheet) and a clock fixed at 5 March 2024, 21:08:39.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/commdlg/filedialog.h"
#include "platform/print/printer.h"
#include "platform/system/clock.h"
#include "platform/system/env_tempdir.h"
#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"

extern const plat::res::Table uiResources;

class PrintUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::test::ResetQueue();
    plat::RegisterResources(uiResources);
    plat::test::SetClock([] {
      plat::ClockReading r;
      // 2024-03-05 21:08:39 local time.
      r.localMicros = (19787LL * 86400 + 21 * 3600 + 8 * 60 + 39) * 1000000;
      r.sinceBootMicros = r.localMicros;
      return r;
    });
    plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& c) {
      boxes.push_back(c);
      if (answers.empty()) return int(IDOK);
      const int a = answers.front();
      answers.pop_front();
      return a;
    });
    plat::test::SetFileDialogAnswerer(
        [this](const plat::FileDialogRequest& r, std::vector<std::string>& chosen) {
          fileRequests.push_back(r);
          if (choices.empty()) return int(IDCANCEL);
          chosen.push_back(choices.front());
          choices.pop_front();
          return int(IDOK);
        });
    plat::test::SetPrintDialogAnswerer([this](const plat::PrintDialogCall&) {
      ++printDialogs;
      return printAnswer;
    });
    plat::test::SetPrinterForTests(&recorder);
    plat::SetPrintFolder(folder.Path());
  }
  void TearDown() override {
    plat::test::ResetQueue();
    plat::test::SetPrinterForTests(nullptr);
    plat::test::SetPrintDialogAnswerer(nullptr);
    plat::test::SetFileDialogAnswerer({});
    plat::test::SetMessageBoxAnswerer({});
    plat::test::SetClock({});
    plat::SetPrintFolder("");
  }

  TApplication app{"Kalmo test"};
  TempFolder folder;
  plat::test::PrintRecorder recorder;
  std::vector<plat::MessageBoxCall> boxes;
  std::deque<int> answers;
  std::vector<plat::FileDialogRequest> fileRequests;
  std::deque<std::string> choices;
  int printDialogs = 0;
  int printAnswer = IDOK;
};

// The ops of one kind on a recorded page.
inline std::vector<const plat::RecordedOp*> OpsOf(const plat::Recording& page, plat::RecordedOp::Kind kind) {
  std::vector<const plat::RecordedOp*> ops;
  for (const plat::RecordedOp& op : page.ops)
    if (op.kind == kind) ops.push_back(&op);
  return ops;
}

inline std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) out += char(c < 0x80 ? c : '?');
  return out;
}
