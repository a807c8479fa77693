// The text report window prints its text as edited, in Courier New with
// '=' rules; the aberration graph tells its owner the new background.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/text_report.h"
#include "platform/commdlg/colordialog.h"
#include "platform/print/printer.h"
#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

namespace {

namespace fs = std::filesystem;

// A window that logs the background colours its graphs send.
class TOwner : public TWindow {
 public:
  TOwner() : TWindow(nullptr, "owner") {
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    Attr.X = 10, Attr.Y = 10, Attr.W = 400, Attr.H = 300;
  }
  // The message is logged first and then handed on, so the window keeps its normal handling of it
  // and of the others.
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_GRAPHBACKGROUND) colours.push_back({wp, lp});
    return TWindow::WindowProc(msg, wp, lp);
  }
  // Pairs of wParam and lParam in the order they arrive; the test clears the list before each run
  // so that its size counts one run's messages.
  std::vector<std::pair<WPARAM, LPARAM>> colours;
};

class TextReport : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::RegisterResources(resources::ProgramResources());
    plat::test::ResetQueue();
    plat::test::SetPrinterForTests(&recorder);
    // Message boxes are answered with OK at once, so a command that asks something does not wait
    // for a user.
    plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall&) { return int(IDOK); });
    std::string pattern = (fs::temp_directory_path() / "text_report.XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so folder is taken from pattern only after
    // the call.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    folder = pattern;
  }
  void TearDown() override {
    // The recorder is a member of the fixture; the printer pointer is reset here, before the
    // member is destroyed.
    plat::test::SetPrinterForTests(nullptr);
    plat::test::SetMessageBoxAnswerer({});
    plat::test::SetColorDialogAnswerer({});
    plat::test::ResetQueue();
    fs::remove_all(folder);
  }
  TApplication app{"Kalmo test"};
  plat::test::PrintRecorder recorder;
  fs::path folder;
};

// Narrows each 32-bit character to a char, which keeps ASCII text as it is but would garble other
// characters.
std::string Text(const plat::RecordedOp& op) {
  std::string out;
  for (char32_t c : op.text) out += char(c);
  return out;
}

TEST_F(TextReport, PrintsTheEditedTextInItsFont) {
  const std::string file = (folder / "report.txt").string();
  std::ofstream(file) << "Aberrations\n=====\n";
  auto* report = new TTextEditor(nullptr, "Report", file.c_str());
  report->SetPrintTitle("Aberrations report");
  report->SetPrintSpacing(4.0);
  ASSERT_TRUE(report->Create());
  TOEditFile& edit = *report->GetEditFile();
  // An empty selection at position 0 makes Insert put its text before the first line without
  // replacing anything.
  edit.SetSelection(0, 0);
  edit.Insert("Edited ");
  ASSERT_TRUE(plat::RouteCommand(report, CM_EDITORPRINT));
  // No save command was sent, yet the file on disk must hold the edit: printing writes the text
  // out first.
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "Edited Aberrations");
  ASSERT_EQ(recorder.pages.size(), 1u);
  EXPECT_EQ(recorder.document, "Aberrations report");
  std::vector<const plat::RecordedOp*> texts;
  // Counts each line operation on the page, so a frame or an underline would raise the number too.
  int rules = 0;
  for (const plat::RecordedOp& op : recorder.pages[0].ops) {
    if (op.kind == plat::RecordedOp::Text) texts.push_back(&op);
    if (op.kind == plat::RecordedOp::Line) ++rules;
  }
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(Text(*texts[0]), "Edited Aberrations");
  EXPECT_STREQ(texts[0]->font.lfFaceName, "Courier New");
  EXPECT_EQ(texts[0]->font.lfHeight, 94);
  EXPECT_EQ(texts[0]->font.lfWidth, 45);
  EXPECT_EQ(rules, 5);  // the line of '=' is a rule
  delete report;
}

TEST_F(TextReport, ReportSaveCommandReachesItsEditThroughTheFrame) {
  const std::string file = (folder / "r.txt").string();
  std::ofstream(file) << "a\n";
  auto* report = new TTextEditor(nullptr, "Report", file.c_str());
  ASSERT_TRUE(report->Create());
  // The insertion gives the save something to do; the modified flag must be down again after the
  // command.
  report->GetEditFile()->Insert("b");
  report->SendMessage(WM_COMMAND, CM_FILESAVE, 0);
  EXPECT_FALSE(report->GetEditFile()->IsModified());
  delete report;
}

TEST_F(TextReport, GraphBackgroundReachesItsOwnerOnce) {
  auto* owner = new TOwner;
  ASSERT_TRUE(owner->Create());
  auto* graph = new TCGraph(owner, owner, 5, 5, 200, 150, WS_CHILD | WS_VISIBLE, TColor::White);
  ASSERT_TRUE(graph->Create());
  // Cancel is expected to act like OK here: the dialog has filled in the colour both times, and
  // the owner gets one message per run.
  for (int answer : {int(IDOK), int(IDCANCEL)}) {
    owner->colours.clear();
    plat::test::SetColorDialogAnswerer([answer](const plat::ColorDialogRequest&, plat::ColorChoice& choice) {
      choice.color = RGB(10, 20, 30);
      return answer;
    });
    ASSERT_TRUE(plat::RouteCommand(graph, CM_GRAPHBACKGROUND));
    EXPECT_EQ(COLORREF(graph->GetBackgroundColor()), RGB(10, 20, 30));
    ASSERT_EQ(owner->colours.size(), 1u);
    EXPECT_EQ(owner->colours[0].first, 0u);
    // RGB puts red in the lowest byte: 10 is 0x0A, 20 is 0x14 and 30 is 0x1E, which gives
    // 0x1E140A.
    EXPECT_EQ(owner->colours[0].second, 0x1E140A);
  }
  delete owner;
}

}  // namespace
