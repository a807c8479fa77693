// The message queue: delivery order, nested pumps, the pending quit, timers,
// dead windows and raw input.
#include "platform/user/window_fixture.h"

#include "platform/user/paint.h"

#include <algorithm>

namespace {

// The tests share a pattern: make windows, drain what their creation queued, clear the log, then
// queue the messages under test. Without that drain and clear, creation messages would mix into
// the orders compared below.
class QueueTest : public WindowTest {};

TEST_F(QueueTest, PostedAndInputInArrivalOrderThenPaintThenTimer) {
  FakeClock();
  HWND h = Make();
  Drain();
  log.clear();
  SetTimer(h, 7, 10, nullptr);
  // The 10 ms timer is overdue before anything else is queued, so its last place in the expected
  // order comes from its rank and not from a late start.
  Advance(20);
  InvalidateRect(h, nullptr, FALSE);
  PostMessage(h, WM_USER + 1, 0, 0);
  plat::test::PostInput(WM_KEYDOWN, 'A');
  PostMessage(h, WM_USER + 2, 0, 0);
  std::vector<UINT> order;
  MSG m;
  // The bound is tested before PeekMessage, so after the fifth message no further peek touches m
  // and the checks below still read the timer's window and id. It also ends the loop if a paint
  // keeps coming back.
  for (int i = 0; i < 5 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    order.push_back(m.message);
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN, WM_USER + 2, WM_PAINT, WM_TIMER}));
  EXPECT_EQ(m.hwnd, h);
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(QueueTest, TimerIsCoalescedReplacedAndKilled) {
  FakeClock();
  HWND h = Make();
  Drain();
  SetTimer(h, 1, 100, nullptr);
  // Same window and id, so this is still one timer: at 49 ms neither period has run out, and the
  // 100 ms one must not fire later on its own.
  SetTimer(h, 1, 50, nullptr);  // replaces
  Advance(49);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  // At 1049 ms some twenty periods of 50 ms have passed; the first peek takes the single message
  // and the second finds none.
  Advance(1000);  // many intervals: still one WM_TIMER
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  Advance(50);
  // PM_NOREMOVE leaves the timer due, so the last peek can only fail because KillTimer also
  // withdrew a tick that was already waiting.
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  KillTimer(h, 1);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(QueueTest, PumpingHandlerReceivesCommandAndTimerInside) {
  FakeClock();
  HWND h = Make();
  Drain();
  std::vector<UINT> inside;
  bool pumping = false;
  // Runs on two levels: the sent command (wParam 1) pumps, and the posted one (wParam 2) arrives
  // inside that pump and is only recorded. It is stored as WM_COMMAND + 2000, which keeps it apart
  // from other entries.
  On(h, WM_COMMAND, [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
    if (pumping) {
      inside.push_back(WM_COMMAND + 1000 * UINT(wp));
      return 0;
    }
    // Has to be set before the pump starts, or the nested command would take this branch too and
    // start a pump of its own.
    pumping = true;
    PostMessage(h, WM_COMMAND, 2, 0);
    SetTimer(h, 3, 5, nullptr);
    Advance(10);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_TIMER) inside.push_back(WM_TIMER);
      DispatchMessage(&m);
      if (m.message == WM_TIMER) KillTimer(h, 3);
    }
    pumping = false;
    return 0;
  });
  // SendMessage calls the handler directly, so whatever the inner loop finds was queued by the
  // handler itself.
  SendMessage(h, WM_COMMAND, 1, 0);
  EXPECT_EQ(inside, (std::vector<UINT>{WM_COMMAND + 2000, WM_TIMER}));
}

TEST_F(QueueTest, QuitPostedInsideACommandEndsTheOuterLoopAfterIt) {
  HWND h = Make();
  Drain();
  bool nestedSawQuit = false, afterQuitDispatched = false;
  On(h, WM_COMMAND, [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
    if (wp == 2) {
      afterQuitDispatched = true;
      return 0;
    }
    // The quit is posted before the command, yet the command must still be delivered: a pending
    // quit waits behind posted messages. The nested PeekMessage loop runs dry without being given
    // WM_QUIT, which is kept for the outer GetMessage.
    PostQuitMessage(5);
    PostMessage(h, WM_COMMAND, 2, 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) nestedSawQuit = true;
      DispatchMessage(&m);
    }
    return 0;
  });
  PostMessage(h, WM_COMMAND, 1, 0);
  MSG m;
  int loops = 0;
  // GetMessage returns zero for WM_QUIT but still fills m, which is how the exit code 5 can be
  // read after the loop. The count of 100 turns a lost quit into a failure where messages keep
  // coming.
  while (GetMessage(&m, nullptr, 0, 0)) {
    DispatchMessage(&m);
    ASSERT_LT(++loops, 100);
  }
  EXPECT_FALSE(nestedSawQuit);
  EXPECT_TRUE(afterQuitDispatched);  // the nested pump went on
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);
  // Fetching WM_QUIT uses up the pending quit; if it stayed set, the next loop to run would end at
  // once.
  EXPECT_FALSE(plat::QuitPending());
}

TEST_F(QueueTest, WindowDestroyedInItsOwnHandlerGetsNothingMore) {
  HWND h = Make();
  Drain();
  int after = 0;
  On(h, WM_USER, [&](HWND self, WPARAM, LPARAM) -> LRESULT {
    DestroyWindow(self);
    return 0;
  });
  On(h, WM_USER + 1, [&](HWND, WPARAM, LPARAM) -> LRESULT { return ++after; });
  // Both messages are in the queue before the first is handled, so the second is already waiting
  // when its window dies and has to be dropped, as does the timer.
  PostMessage(h, WM_USER, 0, 0);
  PostMessage(h, WM_USER + 1, 0, 0);
  SetTimer(h, 1, 1, nullptr);
  Drain();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(PostMessage(h, WM_USER + 1, 0, 0));
  // The handler would return 1 here, since it increments first; 0 shows that it was not called.
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 0);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, DestroyReachesParentBeforeChildrenAndTakesThemAlong) {
  HWND parent = Make();
  HWND child = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, parent, 10);
  HWND grandchild = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, child, 11);
  // Drops the messages of creation, so that the log holds just what DestroyWindow sends.
  log.clear();
  DestroyWindow(parent);
  std::vector<HWND> destroyed;
  for (auto& l : log)
    if (l.message == WM_DESTROY) destroyed.push_back(l.hwnd);
  EXPECT_EQ(destroyed, (std::vector<HWND>{parent, child, grandchild}));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
}

// Paints are found in creation order among the windows with an invalid
// part; validating a window, hiding its parent or destroying it (while it is
// still invalid) takes it out, and a paint clears it.
TEST_F(QueueTest, PaintsGoToTheInvalidShownWindowsInCreationOrder) {
  HWND parent = Make();
  HWND first = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, parent, 10);
  HWND second = Make(WS_CHILD | WS_VISIBLE, {60, 0, 110, 50}, parent, 11);
  HWND third = Make(WS_CHILD | WS_VISIBLE, {120, 0, 170, 50}, parent, 12);
  Drain();
  // Empties the log, pumps until the queue is dry and gives the windows in the order their
  // WM_PAINT came. Invalidate before calling it; each call also uses up the paints it reports.
  const auto painted = [&] {
    log.clear();
    Drain();
    std::vector<HWND> order;
    for (auto& l : log)
      if (l.message == WM_PAINT) order.push_back(l.hwnd);
    return order;
  };
  // Invalidated in an order other than that of creation, so the result below can't come from the
  // order of the InvalidateRect calls.
  for (HWND h : {third, first, second}) InvalidateRect(h, nullptr, FALSE);
  EXPECT_EQ(painted(), (std::vector<HWND>{first, second, third}));
  EXPECT_EQ(painted(), std::vector<HWND>{});

  for (HWND h : {third, first, second}) InvalidateRect(h, nullptr, FALSE);
  // Two ways out of the paint list at once: second is validated and third destroyed while still
  // invalid, which leaves first alone.
  ValidateRect(second, nullptr);
  DestroyWindow(third);
  EXPECT_EQ(painted(), std::vector<HWND>{first});

  InvalidateRect(first, nullptr, FALSE);
  // Hiding the parent holds the child's paint back without losing it: first is painted once the
  // parent shows again.
  ShowWindow(parent, SW_HIDE);
  EXPECT_EQ(painted(), std::vector<HWND>{});
  ShowWindow(parent, SW_SHOW);
  const std::vector<HWND> shown = painted();
  // Showing the parent may repaint other windows as well, so only the presence of first is
  // checked.
  EXPECT_NE(std::find(shown.begin(), shown.end(), first), shown.end());
}

TEST_F(QueueTest, TranslateMessageQueuesTheCharacterOfAKey) {
  HWND h = Make();
  Drain();
  // All four keys are queued before any is handled. The two letters differ only if the Shift state
  // changes as each message leaves the queue: Q with Shift down gives 'Q', and after its release
  // 'q'.
  plat::test::PostInput(WM_KEYDOWN, VK_SHIFT);
  plat::test::PostInput(WM_KEYDOWN, 'Q');
  plat::test::PostInput(WM_KEYUP, VK_SHIFT);
  plat::test::PostInput(WM_KEYDOWN, 'Q');
  log.clear();
  Drain();
  std::vector<WPARAM> chars;
  for (auto& l : log)
    if (l.hwnd == h && l.message == WM_CHAR) chars.push_back(l.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{'Q', 'q'}));
}

TEST_F(QueueTest, KeyStateFollowsMessagesAndSetKeyboardState) {
  Make();
  Drain();
  plat::test::PostInput(WM_KEYDOWN, VK_CONTROL);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // not yet out of the queue
  Drain();
  // A negative value has the high bit set, which means the key is down.
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  BYTE keys[256];
  // The whole table is read, changed in one entry and written back, so the other keys keep their
  // state. Both GetKeyState and GetAsyncKeyState must then see Control as up.
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
}

TEST_F(QueueTest, SetCursorPosQueuesAMoveToTheWindowUnderIt) {
  HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 200});
  HWND b = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {300, 300, 500, 500});
  Drain();
  log.clear();
  // The point lies inside b and outside a. The position changes at once, while the move message
  // waits in the queue for Drain.
  SetCursorPos(350, 360);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 350);
  EXPECT_EQ(p.y, 360);
  Drain();
  EXPECT_TRUE(MessagesOf(a, {WM_MOUSEMOVE}).empty());
  ASSERT_EQ(MessagesOf(b, {WM_MOUSEMOVE}).size(), 1u);
  // The expected point is converted through the window and not computed from its rectangle, as
  // caption and borders shift the client origin.
  POINT client{350, 360};
  ScreenToClient(b, &client);
  for (auto& l : log)
    if (l.hwnd == b && l.message == WM_MOUSEMOVE) {
      EXPECT_EQ(GET_X_LPARAM(l.lParam), client.x);
      EXPECT_EQ(GET_Y_LPARAM(l.lParam), client.y);
    }
}

TEST_F(QueueTest, CaptureGetsMouseInputInItsClientCoordinates) {
  HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 300});
  HWND b = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {400, 100, 600, 300});
  Drain();
  // From here a receives the mouse wherever the pointer is, even over b.
  SetCapture(a);
  log.clear();
  plat::test::PostInput(WM_LBUTTONUP, 0, POINT{50, 60});  // outside both
  plat::test::PostInput(WM_MOUSEMOVE, 0, POINT{450, 150});  // over b
  Drain();
  EXPECT_TRUE(MessagesOf(b, {WM_MOUSEMOVE, WM_LBUTTONUP}).empty());
  POINT origin{0, 0};
  ClientToScreen(a, &origin);
  std::vector<std::pair<int, int>> points;
  for (auto& l : log)
    if (l.hwnd == a && (l.message == WM_LBUTTONUP || l.message == WM_MOUSEMOVE))
      points.emplace_back(GET_X_LPARAM(l.lParam), GET_Y_LPARAM(l.lParam));
  // Each screen point less the client origin of a. The first lies left of the window, so its x is
  // negative and survives only if the packed coordinate is read with its sign, as GET_X_LPARAM
  // does.
  EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{50 - origin.x, 60 - origin.y},
                                                      {450 - origin.x, 150 - origin.y}}));
  EXPECT_LT(points[0].first, 0);
}

TEST_F(QueueTest, TransparentHitTestHandsTheClickToTheParent) {
  HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 400});
  HWND child = Make(WS_CHILD | WS_VISIBLE | WS_CAPTION, {10, 10, 110, 110}, parent, 5);
  // The child gives up every point, so the hit test has to go on to the window beneath it.
  On(child, WM_NCHITTEST, [](HWND, WPARAM, LPARAM) -> LRESULT { return HTTRANSPARENT; });
  Drain();
  log.clear();
  // In the parent's client coordinates, and inside the child's rectangle near its top edge. That
  // spot may count as the child's caption, so the client and the non-client press are both ruled
  // out below.
  POINT p{20, 15};
  ClientToScreen(parent, &p);
  plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, p);
  Drain();
  EXPECT_TRUE(MessagesOf(child, {WM_LBUTTONDOWN, WM_NCLBUTTONDOWN}).empty());
  bool found = false;
  for (auto& l : log)
    if (l.hwnd == parent && l.message == WM_LBUTTONDOWN) {
      found = true;
      EXPECT_EQ(GET_X_LPARAM(l.lParam), 20);
      EXPECT_EQ(GET_Y_LPARAM(l.lParam), 15);
    }
  EXPECT_TRUE(found);
}

TEST_F(QueueTest, DoubleClicksNeedTheClassStyle) {
  HWND h = Make();
  Drain();
  log.clear();
  POINT p{10, 10};
  ClientToScreen(h, &p);
  // The raw input is already a double click; for a class without CS_DBLCLKS it must reach the
  // window as an ordinary press.
  plat::test::PostInput(WM_LBUTTONDBLCLK, MK_LBUTTON, p);
  Drain();
  EXPECT_EQ(MessagesOf(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN}));
}

}  // namespace

namespace {

class TreeTest : public WindowTest {};

TEST_F(TreeTest, ChildrenInCreationOrderAndWindowsAtPoints) {
  HWND parent = Make(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
  HWND a = Make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, parent, 7);
  // Shares its id with a and overlaps it between 40 and 60, so lookups by id and by point both
  // have to choose, and the earlier child wins.
  HWND b = Make(WS_CHILD | WS_VISIBLE, {40, 40, 90, 90}, parent, 7);
  // A hidden child stays in the sibling chain and can be found there, but the screen lookup below
  // passes over it.
  HWND c = Make(WS_CHILD, {100, 100, 150, 150}, parent, 8);  // hidden
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetDlgItem(parent, 7), a);  // the first with the id
  EXPECT_EQ(GetDlgCtrlID(c), 8);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{50, 50}), a);  // overlap: the first
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{200, 150}), parent);
  // Outside the parent's client area there is no window at all; inside it but off the children,
  // the answer is the parent itself.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{-1, 5}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{100 + 80, 100 + 80}), b);
  EXPECT_EQ(WindowFromPoint(POINT{100 + 120, 100 + 120}), parent);  // c is hidden
  POINT p{0, 0};
  // The origin of b is (40, 40) in the parent and that of a is (10, 10), so it lies at (30, 30) as
  // seen from a.
  MapWindowPoints(b, a, &p, 1);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 30);
  EXPECT_FALSE(IsWindowVisible(c));
  ShowWindow(parent, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(a));  // a parent hides its children
}

TEST_F(TreeTest, CaretShowAndHideAreCounted) {
  HWND h = Make();
  ASSERT_TRUE(CreateCaret(h, nullptr, 2, 14));
  ShowCaret(h);
  ShowCaret(h);
  // A new caret starts hidden at count 0; two shows and one hide leave 1, so it is still visible.
  HideCaret(h);
  EXPECT_EQ(plat::CaretShowCount(), 1);
  SetCaretPos(5, 6);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 5);
  DestroyCaret();
  EXPECT_FALSE(ShowCaret(h));
}

}  // namespace
