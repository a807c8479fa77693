// The narcissus dialog as the editor opens it: the inputs from the record,
// the checks, the table filled by Compute, and Close.
#include <functional>
#include <memory>

#include "analysis/fixture.h"
#include "analysis/narciss_dlg.h"
#include "analysis/psf_window_fixture.h"
#include "model/document.h"
#include "platform/controls/edit.h"
#include "platform/controls/gauge.h"

namespace {

// Runs the test's steps once the dialog is up.
class TScriptedNarciss : public TNarcissDlg {
 public:
  TScriptedNarciss(TWindow* parent, TSystemImage* copy, TNarcissPar* par, std::function<void(TScriptedNarciss&)> act)
      : TNarcissDlg(parent, copy, par, 1), act_(std::move(act)) {}
  // Posting the message instead of calling the steps here lets setup finish first; they then run
  // from the dialog's message loop.
  void SetupWindow() override {
    TNarcissDlg::SetupWindow();
    ::PostMessage(GetHandle(), WM_APP, 0, 0);
  }
  // The steps must end by closing the dialog, because Execute returns to the test only then.
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_APP) {
      act_(*this);
      return 0;
    }
    return TNarcissDlg::WindowProc(msg, wp, lp);
  }
  std::string Text(int id) {
    char text[128] = {};
    GetDlgItemText(GetHandle(), id, text, sizeof text);
    return text;
  }
  std::string Cell(int column, int row) { return Table()->GetGrid()->GetCellText(column, row); }
  // Tries to close the dialog in every way while the first row is done.
  bool closeWhileBusy = false;
  int closesTried = 0;

 protected:
  // The base class reports the row first. The counter goes up before the three attempts and limits
  // them to one row, however many rows follow.
  void RowDone(int percent) override {
    TNarcissDlg::RowDone(percent);
    if (!closeWhileBusy || closesTried) return;
    ++closesTried;
    CmClose();
    CmCancel();
    EvClose();
  }

 private:
  std::function<void(TScriptedNarciss&)> act_;
};

class NarcissusDialog : public AnalysisWindowTest {
 protected:
  // The base class must run first, since it creates the owner window the dialog needs. The system
  // is turned here because the dialog receives a copy that starts at the detector.
  void SetUp() override {
    AnalysisWindowTest::SetUp();
    TSystemImage doc;
    analysistest::Load(doc, analysistest::Fixture("ir-scanner.os"));
    copy.Assign(doc, 1);
    copy.TurnSystem();
    par.Scanner = 5;
  }
  int Run(std::function<void(TScriptedNarciss&)> act) {
    TScriptedNarciss dialog(owner, &copy, &par, std::move(act));
    return dialog.Execute();
  }
  TSystemImage copy;
  TNarcissPar par;
};

}  // namespace

TEST_F(NarcissusDialog, ComputeFillsTheTableAndStoresTheIndex) {
  EXPECT_EQ(Run([&](TScriptedNarciss& d) {
              EXPECT_EQ(d.Text(13106), "5");
              EXPECT_EQ(d.Text(13101), "8");
              EXPECT_EQ(d.Text(13105), "-195.86");
              // A maximum angle of 20 gives five positions, 0 to 20 in steps of 5, so column 5
              // holds the last angle.
              SetDlgItemText(d.GetHandle(), 13109, "20");
              d.CmCompute();
              EXPECT_EQ(d.Cell(0, 0), "1");
              // Surface number 5 is index 4, which gives four surface rows, 0 to 3, and the total
              // in row 4.
              EXPECT_EQ(d.Cell(0, 4), "All");
              EXPECT_NE(d.Cell(5, 4), "");
              EXPECT_EQ(d.Table()->GetTopTitle(0), "#sf");
              EXPECT_EQ(d.Gauge()->GetValue(), 100);
              EXPECT_EQ(d.Busy(), 0);
              EXPECT_TRUE(golden::Matches(KALMO_TEST_FOLDER, Picture(d.GetHandle()), "narcissus-dialog"));
              d.CmClose();
            }),
            IDOK);
  // The field shows a number counted from 1, while the record receives the index: 5 is stored as
  // 4.
  EXPECT_EQ(par.Scanner, 4);
  EXPECT_EQ(par.ScanPositions, 5);
  EXPECT_EQ(par.MaxScanAngle, 20);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(NarcissusDialog, ClosingWhileBusyOnlyBeeps) {
  std::size_t beeps = 0;
  EXPECT_EQ(Run([&](TScriptedNarciss& d) {
              d.closeWhileBusy = true;
              // Counting from just before Compute leaves out earlier beeps. The three refused
              // closes should add one each.
              const std::size_t before = Beeps();
              d.CmCompute();
              beeps = Beeps() - before;
              EXPECT_EQ(d.closesTried, 1);
              EXPECT_EQ(d.Cell(0, 4), "All");
              // The table is complete and the dialog no longer busy, so the same call that was
              // refused now closes it.
              d.CmCancel();
            }),
            IDCANCEL);
  EXPECT_EQ(beeps, 3u);
}

TEST_F(NarcissusDialog, WrongInputsChangeNothing) {
  Run([&](TScriptedNarciss& d) {
    // Number 7 is index 6, the last of seven surfaces, which is refused as a scanner.
    SetDlgItemText(d.GetHandle(), 13106, "7");
    d.CmCompute();
    // The surface is checked before the temperatures, so it must be valid for the second message
    // to appear.
    SetDlgItemText(d.GetHandle(), 13106, "4");
    SetDlgItemText(d.GetHandle(), 13104, "-300");
    d.CmCompute();
    EXPECT_EQ(d.Cell(0, 0), "");
    d.CmCancel();
  });
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Narciss message|Incorrect set of scanner surface...",
                       "Narciss message|Incorrect set of temperatures... Temperature must be greater than -273.2 Deg.C"}));
  // Neither refused run may write to the record, so it keeps the 5 set at the start rather than an
  // index.
  EXPECT_EQ(par.Scanner, 5);
}
