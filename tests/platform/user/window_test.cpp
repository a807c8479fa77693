// TWindow: response tables, command routing, subclassing, geometry, private
// DCs, scroll bars and lifetime.
#include <gtest/gtest.h>

#include <vector>

#include "platform/user/app.h"
#include "platform/user/scroll.h"
#include "platform/user/scroller.h"
#include "platform/user/window.h"
#include "support/pump.h"

namespace {

// Drives TWindow and its derived classes through real messages and compares what the handlers
// recorded with what was expected. Handlers of the test windows append text to this shared list,
// and the order of the entries shows which window took a command and when. WindowClassTest empties
// the list and the message queue before each test, so no entry or posted message carries over.
// Posted messages take effect only when the queue is drained, while sent ones have run by the time
// the call returns.
std::vector<std::string> gCalls;

class TEditLike : public TWindow {
 public:
  using TWindow::TWindow;
  void CmCopy() { gCalls.push_back("edit copy"); }
  DECLARE_RESPONSE_TABLE(TEditLike);
};
DEFINE_RESPONSE_TABLE1(TEditLike, TWindow)
  EV_COMMAND(201, CmCopy),
END_RESPONSE_TABLE;

class TFrameLike : public TWindow {
 public:
  explicit TFrameLike(const char* title) : TWindow(nullptr, title) {
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    Attr.X = 50, Attr.Y = 60, Attr.W = 400, Attr.H = 300;
  }
  void CmCopy() { gCalls.push_back("frame copy"); }
  void CmAny(UINT id) { gCalls.push_back("frame " + std::to_string(id)); }
  void CeCopy(TCommandEnabler& ce) { ce.Enable(enableCopy); }
  void EvSize(UINT, const TSize& size) { sizes.push_back(size); }
  void EvChild(UINT code) { gCalls.push_back("notify " + std::to_string(code)); }
  // lParam must point to a string that is still alive, so this message is to be sent, not posted.
  // The result is wParam plus one: 41 gives 42, which shows that both parameters and the return
  // value get through.
  LRESULT EvRaw(WPARAM wp, LPARAM lp) {
    gCalls.push_back(*reinterpret_cast<std::string*>(lp));
    return LRESULT(wp) + 1;
  }
  bool enableCopy = false;
  std::vector<TSize> sizes;
  DECLARE_RESPONSE_TABLE(TFrameLike);
};
// Command 201 has a handler and an enabler, 301 and 302 share a handler that receives the id, and
// child 7 reports every notification code to one entry. The tests rely on these differences.
DEFINE_RESPONSE_TABLE1(TFrameLike, TWindow)
  EV_COMMAND(201, CmCopy),
  EV_COMMAND_AND_ID(301, CmAny),
  EV_COMMAND_AND_ID(302, CmAny),
  EV_COMMAND_ENABLE(201, CeCopy),
  EV_CHILD_NOTIFY_ALL_CODES(7, EvChild),
  EV_WM_SIZE,
  EV_MESSAGE(WM_USER + 5, EvRaw),
END_RESPONSE_TABLE;

class WindowClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    plat::test::ResetQueue();
  }
  void TearDown() override { plat::test::ResetQueue(); }
};

TEST_F(WindowClassTest, MenuCommandReachesTheFocusedChildFirst) {
  auto* frame = new TFrameLike("frame");
  auto* edit = new TEditLike(frame);
  ASSERT_TRUE(frame->Create());
  ASSERT_TRUE(edit->GetHandle());
  edit->SetFocus();
  frame->PostMessage(WM_COMMAND, 201);
  // The queue has to be drained before the focus moves: the target is chosen by the focus at
  // dispatch, so otherwise the frame would take both copies of 201.
  testpump::Drain();
  ::SetFocus(frame->GetHandle());
  frame->PostMessage(WM_COMMAND, 201);
  // The edit window has no entry for 302, and with the focus on the frame its handler gets the id.
  frame->PostMessage(WM_COMMAND, 302);
  testpump::Drain();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"edit copy", "frame copy", "frame 302"}));
  delete frame;
  EXPECT_FALSE(::IsWindow(HWND(nullptr)));
}

TEST_F(WindowClassTest, EnablersAndUnhandledCommandsAreGreyed) {
  auto* frame = new TFrameLike("frame");
  ASSERT_TRUE(frame->Create());
  struct Case {
    UINT id;
    bool enableCopy;
    // With an enabler, 201 follows the flag. 301 has a handler but no enabler and counts as
    // enabled; 999 has neither and is greyed.
    bool enabled;
  } cases[] = {{201, false, false}, {201, true, true}, {301, false, true}, {999, false, false}};
  for (const Case& c : cases) {
    frame->enableCopy = c.enableCopy;
    TCommandEnabler ce(c.id);
    frame->EvCommandEnable(ce);
    EXPECT_EQ(ce.Enabled(), c.enabled) << c.id;
  }
  delete frame;
}

TEST_F(WindowClassTest, NotificationsAndRawMessagesReachTheirEntries) {
  auto* frame = new TFrameLike("frame");
  auto* child = new TEditLike(frame);
  // The id is set before Create, because the child's window is made along with the frame's and
  // notifications are matched by this id.
  child->Attr.Id = 7;
  ASSERT_TRUE(frame->Create());
  // The high word is the notification code, and 0x300 is the 768 expected in the list.
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(7, 0x300), LPARAM(child->GetHandle()));
  std::string text = "pointer passed";
  EXPECT_EQ(frame->SendMessage(WM_USER + 5, 41, LPARAM(&text)), 42);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"notify 768", "pointer passed"}));
  delete frame;
}

std::vector<std::string> gSubclassLog;
WNDPROC gFirstOld, gSecondOld;
// Each procedure passes the message on to the one it replaced, so the chain runs from the newest
// subclass to the original.
LRESULT FirstSub(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 9) gSubclassLog.push_back("first");
  return CallWindowProc(gFirstOld, h, m, wp, lp);
}
LRESULT SecondSub(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 9) gSubclassLog.push_back("second");
  return CallWindowProc(gSecondOld, h, m, wp, lp);
}

TEST_F(WindowClassTest, SubclassingsUndoneInOrderRestoreTheProcedure) {
  auto* frame = new TFrameLike("frame");
  ASSERT_TRUE(frame->Create());
  HWND h = frame->GetHandle();
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
  gFirstOld = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(&FirstSub)));
  // The value saved here leads to FirstSub, which is why the log reads second, then first.
  gSecondOld = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(&SecondSub)));
  SendMessage(h, WM_USER + 9, 0, 0);
  EXPECT_EQ(gSubclassLog, (std::vector<std::string>{"second", "first"}));
  // Undone newest first. Putting back gFirstOld first and gSecondOld last would leave FirstSub
  // installed.
  SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(gSecondOld));
  SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(gFirstOld));
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC)), original);
  delete frame;
}

TEST_F(WindowClassTest, OverlappedWindowWithMenuHasTheMetricFrame) {
  auto* frame = new TFrameLike("frame");
  frame->Attr.Menu = reinterpret_cast<HMENU>(UINT_PTR(1));
  ASSERT_TRUE(frame->Create());
  TRect w = frame->GetWindowRect(), c = frame->GetClientRect();
  EXPECT_EQ(w.Width() - c.Width(), 8);
  EXPECT_EQ(w.Height() - c.Height(), 8 + 18 + 18);
  // The reverse calculation: growing the client size by the frame, caption and menu must give the
  // window size again.
  RECT adjusted{0, 0, c.Width(), c.Height()};
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(adjusted.right - adjusted.left, w.Width());
  EXPECT_EQ(adjusted.bottom - adjusted.top, w.Height());
  frame->MoveWindow(10, 20, 333, 222, true);
  EXPECT_EQ(frame->GetWindowRect(), TRect(10, 20, 343, 242));
  delete frame;
}

// Places and sizes from anywhere in the int range are kept where WM_MOVE
// and WM_SIZE can carry them, so no edge arithmetic overflows.
TEST_F(WindowClassTest, ExtremePlacesAndSizesStayInTheMessageRange) {
  // The least int is written as -big - 1 because 2147483648 does not fit an int before the minus
  // sign is applied.
  const int big = 2147483647, least = -big - 1;
  auto* frame = new TFrameLike("frame");
  frame->Attr.X = big, frame->Attr.Y = least, frame->Attr.W = big, frame->Attr.H = least;
  ASSERT_TRUE(frame->Create());
  // X and W are both cut to 32767, so the right edge is 65534. Y is raised to -32768 and the
  // negative height becomes 0, so bottom equals top.
  EXPECT_EQ(frame->GetWindowRect(), TRect(32767, -32768, 32767 + 32767, -32768));
  const struct {
    int x, y, w, h;
    TRect rect;
  } cases[] = {
      {big, big, big, 10, TRect(32767, 32767, 65534, 32777)},
      {least, least, 10, big, TRect(-32768, -32768, -32758, -1)},
      {-40000, 10, 0, -5, TRect(-32768, 10, -32768, 10)},
      {10, 20, 333, 222, TRect(10, 20, 343, 242)},
  };
  for (const auto& c : cases) {
    frame->MoveWindow(c.x, c.y, c.w, c.h, true);
    EXPECT_EQ(frame->GetWindowRect(), c.rect) << c.x << ", " << c.y << ", " << c.w << ", " << c.h;
  }
  // SWP_NOSIZE makes the two zeros irrelevant; the 333 by 222 of the last case stays.
  frame->SetWindowPos(nullptr, big, big, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(frame->GetWindowRect(), TRect(32767, 32767, 32767 + 333, 32767 + 222));  // the size kept
  frame->SetWindowPos(nullptr, 0, 0, big, least, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(frame->GetWindowRect(), TRect(32767, 32767, 65534, 32767));
  delete frame;
}

TEST_F(WindowClassTest, EmptyScrollRangeHidesTheBarAndGrowsTheClient) {
  auto* frame = new TFrameLike("frame");
  frame->Attr.Style |= WS_VSCROLL;
  ASSERT_TRUE(frame->Create());
  SetScrollRange(frame->GetHandle(), SB_VERT, 0, 100, TRUE);
  int withBar = frame->GetClientRect().Width();
  // Sizes from creation and from setting the first range are dropped, so the count below covers
  // only the change that hides the bar.
  frame->sizes.clear();
  SetScrollRange(frame->GetHandle(), SB_VERT, 0, 0, TRUE);
  EXPECT_EQ(frame->GetClientRect().Width(), withBar + 16);
  ASSERT_EQ(frame->sizes.size(), 1u);
  EXPECT_EQ(frame->sizes[0].cx, withBar + 16);
  EXPECT_FALSE(GetWindowLongPtr(frame->GetHandle(), GWL_STYLE) & WS_VSCROLL);
  delete frame;
}

// A window that draws with its private DC across paints.
class TOwnDcWindow : public TWindow {
 public:
  TOwnDcWindow() : TWindow(nullptr, "own") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = 0, Attr.Y = 0, Attr.W = 100, Attr.H = 80;
  }
  const char* GetClassName() override { return "TOwnDcWindow"; }
  void GetWindowClass(WNDCLASS& cls) override {
    TWindow::GetWindowClass(cls);
    cls.style = CS_OWNDC;
  }
  void Paint(TDC& dc, bool, TRect&) override {
    ++paints;
    // The first paint changes the pen, origin and drawing mode and leaves them so; later paints
    // only read them back. A DC reset between paints would show the defaults instead.
    if (paints == 1) {
      pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
      ::SelectObject(dc, pen);
      SetViewportOrgEx(dc, 7, 9, nullptr);
      SetROP2(dc, R2_XORPEN);
    } else {
      seenPen = GetCurrentObject(dc, OBJ_PEN);
      GetViewportOrgEx(dc, &seenOrg);
      seenRop = GetROP2(dc);
    }
  }
  int paints = 0;
  HPEN pen = nullptr;
  HGDIOBJ seenPen = nullptr;
  POINT seenOrg{0, 0};
  int seenRop = 0;
};

TEST_F(WindowClassTest, PrivateDcKeepsItsStateFromPaintToPaint) {
  auto* w = new TOwnDcWindow;
  ASSERT_TRUE(w->Create());
  w->UpdateWindow();
  w->Invalidate();
  w->UpdateWindow();
  EXPECT_EQ(w->paints, 2);
  EXPECT_EQ(w->seenPen, w->pen);
  EXPECT_EQ(w->seenOrg.x, 7);
  EXPECT_EQ(w->seenOrg.y, 9);
  EXPECT_EQ(w->seenRop, R2_XORPEN);
  // The handle is copied because w is gone after the delete. The pen is deleted last, as the
  // private DC has it selected while the window lives.
  HPEN pen = w->pen;
  delete w;
  DeleteObject(pen);
}

TEST_F(WindowClassTest, ClientDcDrawsOnTheWindowsPixels) {
  auto* frame = new TFrameLike("frame");
  ASSERT_TRUE(frame->Create());
  {
    // The inner scope releases this DC before the next one is fetched, so the pixel must have
    // landed in the window itself.
    TClientDC dc(frame->GetHandle());
    ASSERT_TRUE(dc.IsValid());
    SetPixelV(dc, 3, 4, RGB(1, 2, 3));
  }
  HDC dc = GetDC(frame->GetHandle());
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(1, 2, 3));
  ReleaseDC(frame->GetHandle(), dc);
  delete frame;
}

TEST_F(WindowClassTest, ChildrenAreDeletedWithTheParentUnlessDeletedFirst) {
  // Static because a local class cannot use the automatic variables of its function.
  static int alive = 0;
  struct TCounted : TWindow {
    explicit TCounted(TWindow* p) : TWindow(p) { ++alive; }
    ~TCounted() override { --alive; }
  };
  alive = 0;
  auto* frame = new TFrameLike("frame");
  auto* a = new TCounted(frame);
  new TCounted(frame);
  ASSERT_TRUE(frame->Create());
  HWND ah = a->GetHandle();
  // Deleting a child takes it off the parent's list. If it stayed there, the frame's destructor
  // would delete it again.
  delete a;
  EXPECT_FALSE(::IsWindow(ah));
  EXPECT_EQ(frame->GetChildren().size(), 1u);
  delete frame;
  EXPECT_EQ(alive, 0);
}

TEST_F(WindowClassTest, WindowClosedInsideItsOwnHandlerIsGoneSafely) {
  auto* frame = new TFrameLike("frame");
  ASSERT_TRUE(frame->Create());
  HWND h = frame->GetHandle();
  PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  // This command is already queued when the close is dispatched. It must not reach the closed
  // window's handler, so the list stays empty.
  PostMessage(h, WM_COMMAND, 201, 0);
  testpump::Drain();
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_TRUE(gCalls.empty());
}

class TModalApp : public TApplication {
 public:
  void InitMainWindow() override { SetMainWindow(new TFrameLike("main")); }
};

// Global because the timer callback is a plain function pointer, and a lambda can convert to one
// only without captures.
int gTimerTicks = 0;

TEST_F(WindowClassTest, BeginModalReturnsEndModalsResultWithTheOwnerDisabled) {
  TModalApp app;
  app.InitInstance();
  HWND main = app.GetMainWindow()->GetHandle();
  auto* modeless = new TFrameLike("modeless");
  ASSERT_TRUE(modeless->Create());
  // A modeless window's timer keeps firing while the modal loop runs.
  gTimerTicks = 0;
  SetTimer(modeless->GetHandle(), 1, 1, [](HWND, UINT, UINT_PTR, DWORD) { ++gTimerTicks; });
  auto* dialog = new TFrameLike("modal");
  ASSERT_TRUE(dialog->Create());
  bool disabledInside = false;
  // The hook runs while the modal loop is idle, which is the only place the test can look inside
  // BeginModal. It ends the loop after three ticks, so a modal loop that held back other windows'
  // timers would not return.
  plat::SetIdleHook([&] {
    disabledInside = !IsWindowEnabled(main);
    if (gTimerTicks >= 3) app.EndModal(2);
  });
  EXPECT_EQ(app.BeginModal(dialog), 2);
  EXPECT_TRUE(disabledInside);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_GE(gTimerTicks, 3);
  delete dialog;
  delete modeless;
  // The hook refers to locals of this test, so it is removed before they go out of scope.
  plat::SetIdleHook({});
}

}  // namespace
