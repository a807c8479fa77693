// The progress gauge: the bar's percentage, the pump with its Esc check
// that nests, a quit met while pumping, and its place over the placeholder.
#include "ui/gauge.h"

#include <vector>

#include "core/progress.h"
#include "platform/controls/dialog.h"
#include "platform/controls/edit.h"
#include "platform/user/app.h"
#include "ui_fixture.h"

namespace {

// Drives a progress gauge placed in a dialog and checks its bar, its message pumping and its
// position. The fixture's Make builds the dialog, a gauge that counts its paints and a window that
// logs keys, and has to run before a test uses those pointers. Tests post input, let the gauge
// pump it, and read the outcome from the counters, the key log and the number of open abort
// levels. The quit test uses none of these: it runs a whole application whose command computes in
// a loop and pumps through the gauge.
class TCountingGauge : public TOGauge {
 public:
  using TOGauge::TOGauge;
  void Paint(TDC& dc, bool erase, TRect& rect) override {
    ++paints;
    TOGauge::Paint(dc, erase, rect);
  }
  int paints = 0;
};

// Logs the keys it gets.
class TKeyWindow : public TWindow {
 public:
  explicit TKeyWindow(TWindow* parent) : TWindow(parent, "keys") {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.X = Attr.Y = 0;
    Attr.W = Attr.H = 50;
  }
  void EvKeyDown(UINT key, UINT, UINT) { keys.push_back(key); }
  std::vector<UINT> keys;
  DECLARE_RESPONSE_TABLE(TKeyWindow);
};
DEFINE_RESPONSE_TABLE1(TKeyWindow, TWindow)
  EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

class Gauge : public UiTest {
 protected:
  void Make(const char* resName = "GAUGE") {
    dialog = new TDialog(owner, resName);
    gauge = new TCountingGauge(dialog, 10300);
    ASSERT_TRUE(dialog->Create());
    dialog->ShowWindow(SW_SHOW);
    gauge->FitToControl();
    keys = new TKeyWindow(owner);
    ASSERT_TRUE(keys->Create());
    // The posted keys go to the window with the focus, so without this call they would not reach
    // the log.
    keys->SetFocus();
    Drain();
  }
  void TearDown() override {
    delete dialog;
    UiTest::TearDown();
  }
  TDialog* dialog = nullptr;
  TCountingGauge* gauge = nullptr;
  TKeyWindow* keys = nullptr;
};

TEST_F(Gauge, TheBarShowsTheCutPercentageAndRepaintsOnChangeOnly) {
  Make();
  struct Case {
    // The value is cut, not rounded: 37.9 gives 37. Values outside 0 to 100 stop at the nearer
    // end, and 1e300 fits no int, so the limit has to be applied before the conversion.
    double value;
    int bar;
  } cases[] = {{37.9, 37}, {150, 100}, {-5, 0}, {1e300, 100}};
  for (const Case& c : cases) {
    EXPECT_FALSE(gauge->SetValueAndCheck(c.value));  // no check begun
    EXPECT_EQ(gauge->TGauge::GetValue(), c.bar) << c.value;
  }
  gauge->SetValueAndCheck(37);
  Drain();
  // The count is taken after Drain, so a paint still pending from 37 is not charged to 37.5, which
  // cuts to the same bar.
  int paints = gauge->paints;
  gauge->SetValueAndCheck(37.5);
  Drain();
  EXPECT_EQ(gauge->paints, paints);
  gauge->SetValueAndCheck(38);
  Drain();
  EXPECT_GT(gauge->paints, paints);
  gauge->SetValue(25);
  // A new range recomputes the bar from the kept value: 25 of 0 to 50 is 50 percent.
  gauge->SetRange(0, 50);
  EXPECT_EQ(gauge->TGauge::GetValue(), 50);
  gauge->SetRange(0, 0);
  EXPECT_EQ(gauge->TGauge::GetValue(), 0);
  // A reversed range shows 0, although (7 - 10) / (5 - 10) would give 60 percent. GetRange still
  // returns the limits as they were set, not swapped.
  gauge->SetRange(10, 5);
  gauge->SetValue(7);
  EXPECT_EQ(gauge->TGauge::GetValue(), 0);
  double lo, hi;
  gauge->GetRange(lo, hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 5);
}

TEST_F(Gauge, EscStopsThePumpAndLaterKeysWait) {
  Make();
  gauge->BeginAbortCheck();
  // The pump hands on A and Esc, then stops and ends the one open level, so B stays queued until
  // Drain.
  for (UINT k : {UINT('A'), UINT(VK_ESCAPE), UINT('B')}) plat::test::PostInput(WM_KEYDOWN, k);
  EXPECT_FALSE(gauge->SetValueAndCheck(10));
  EXPECT_EQ(keys->keys, (std::vector<UINT>{'A', VK_ESCAPE}));
  EXPECT_EQ(gauge->AbortLevels(), 0);
  Drain();
  EXPECT_EQ(keys->keys, (std::vector<UINT>{'A', VK_ESCAPE, 'B'}));

  // Nested checks: two Esc presses, or one End of every level.
  gauge->BeginAbortCheck();
  gauge->BeginAbortCheck();
  EXPECT_TRUE(gauge->ProcessMessages());
  plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(gauge->ProcessMessages());
  EXPECT_EQ(gauge->AbortLevels(), 1);
  // One Esc closed one of the two levels, so with the queue empty the pump reports "go on" again.
  // Once the second is closed it returns false even without input.
  EXPECT_TRUE(gauge->ProcessMessages());
  plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(gauge->ProcessMessages());
  EXPECT_FALSE(gauge->ProcessMessages());
  gauge->BeginAbortCheck();
  gauge->BeginAbortCheck();
  ProgressGauge& progress = *gauge;
  progress.EndAbortCheck();
  EXPECT_FALSE(progress.SetValueAndCheck(5));
}

// A main window whose command runs a 1000-step computation that asks the
// program to quit at step 10.
int gSteps = 0;
class TComputingMain : public TWindow {
 public:
  TComputingMain() : TWindow(nullptr, "main") { Attr.Style = WS_OVERLAPPEDWINDOW; }
  void CmCompute() {
    TDialog dialog(this, "GAUGE");
    auto* gauge = new TOGauge(&dialog, 10300);
    dialog.Create();
    gauge->BeginAbortCheck();
    // The step is counted in the loop's increment, which a break skips: leaving at i = 10 leaves
    // gSteps at 10.
    for (int i = 0; i < 1000; ++i, ++gSteps) {
      if (i == 10) PostQuitMessage(3);
      if (!gauge->SetValueAndCheck(i / 10.0)) break;
    }
    EXPECT_EQ(gauge->AbortLevels(), 0);
  }
  DECLARE_RESPONSE_TABLE(TComputingMain);
};
DEFINE_RESPONSE_TABLE1(TComputingMain, TWindow)
  EV_COMMAND(100, CmCompute),
END_RESPONSE_TABLE;

TEST_F(Gauge, AQuitMetWhilePumpingStopsTheComputationAndThenTheProgram) {
  struct TComputingApp : TApplication {
    void InitMainWindow() override { SetMainWindow(new TComputingMain); }
    void InitInstance() override {
      TApplication::InitInstance();
      // Posted rather than sent, so the computation starts from inside Run's message loop.
      GetMainWindow()->PostMessage(WM_COMMAND, 100);
    }
  } app;
  gSteps = 0;
  // The gauge's pump meets the quit message first, so it must pass the quit on with its code 3, or
  // Run would not end with it.
  EXPECT_EQ(app.Run(), 3);
  EXPECT_EQ(gSteps, 10);
}

TEST_F(Gauge, ItCoversThePlaceholderAndSetsTheStageText) {
  Make();
  RECT want, got;
  GetWindowRect(dialog->GetDlgItem(10300), &want);
  GetWindowRect(gauge->GetHandle(), &got);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.bottom, want.bottom);
  // On top of the placeholder: the bar shows.
  dialog->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  gauge->SetValue(50);
  Drain();
  EXPECT_EQ(ClientPixel(gauge->GetHandle(), 4, 6), GetSysColor(COLOR_HIGHLIGHT));
  ProgressGauge& progress = *gauge;
  progress.SetStageText("Pass 2");
  EXPECT_EQ(plat::GetDlgItemString(dialog->GetHandle(), 10221), "Pass 2");
  // Make overwrites the pointer, so the first dialog has to be deleted before the second is built.
  delete dialog;
  Make("GAUGE_PLAIN");
  gauge->SetStageText("Pass 3");  // no item 10221: nothing happens
  EXPECT_EQ(dialog->GetDlgItem(10221), nullptr);
}

}  // namespace
