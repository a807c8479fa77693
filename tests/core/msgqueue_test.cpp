// The program's pump with its abort key, and the timed waits.
#include "core/msgqueue.h"
#include "core/winutil.h"

#include "platform/system/clock.h"
#include "platform/user/input.h"
#include "platform/user/queue.h"
#include "platform/user/wndproc.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Log of what the window procedure saw: the key code for WM_KEYDOWN and WM_USER itself for that
// message. WM_USER is larger than any virtual key code, so the two cannot be confused.
std::vector<UINT> gReceived;
// Runs inside the handling of WM_COMMAND when set, which lets a case pump messages from within a
// message.
std::function<void()> gCommand;

LRESULT Record(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_COMMAND && gCommand)
        gCommand();
    if (m == WM_KEYDOWN || m == WM_USER)
        gReceived.push_back(m == WM_KEYDOWN ? UINT(wp) : WM_USER);
    return DefWindowProc(h, m, wp, lp);
}

// Gives each case an empty queue and a visible window whose procedure is Record. Keys go in
// through PostInput and come back out through whichever pump is being tested.
class PumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::test::ResetQueue();
        gReceived.clear();
        // A static initializer runs once per process, which matters because registering the same
        // class name a second time fails.
        static bool registered = [] {
            WNDCLASS c{};
            c.lpfnWndProc = &Record;
            c.lpszClassName = "PumpTestWindow";
            return RegisterClass(&c) != 0;
        }();
        ASSERT_TRUE(registered);
        window = CreateWindow("PumpTestWindow", "pump", WS_POPUP | WS_VISIBLE, 0, 0,
                              200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window);
        // Creating the window queues messages of its own. They are pumped and the log is cleared,
        // so a case sees just what it posts.
        PumpMessages();
        gReceived.clear();
    }
    void TearDown() override
    {
        DestroyWindow(window);
        plat::test::ResetQueue();
        plat::test::SetClock({});
    }
    static void Key(int vk) { plat::test::PostInput(WM_KEYDOWN, WPARAM(vk)); }
    // PM_NOREMOVE leaves the message in place, so asking does not alter what a later check finds.
    static bool Queued()
    {
        MSG m;
        return PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) != 0;
    }

    HWND window = nullptr;
};

TEST_F(PumpTest, NewQueueReturnsFalseWithoutTouchingTheQueue)
{
    // Without Begin no activation is counted, so ProcessMessages returns false and leaves WM_USER
    // in the queue.
    TMessageQueue q;
    PostMessage(window, WM_USER, 0, 0);
    EXPECT_FALSE(q.ProcessMessages());
    EXPECT_TRUE(Queued());
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(PumpTest, EscapeEndsOneActivationAtATime)
{
    // Begin nests, giving a count of 2. Each Escape takes off one and makes ProcessMessages return
    // false, even while one activation remains.
    TMessageQueue q;
    q.Begin();
    q.Begin();
    Key(VK_ESCAPE);
    EXPECT_FALSE(q.ProcessMessages());
    EXPECT_EQ(q.Count(), 1);
    Key(VK_ESCAPE);
    EXPECT_FALSE(q.ProcessMessages());
    EXPECT_EQ(q.Count(), 0);
    // Ending at zero must leave the count at zero; a negative count would swallow the next Begin.
    q.End(false);
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(gReceived, (std::vector<UINT>{VK_ESCAPE, VK_ESCAPE}));  // dispatched first
}

TEST_F(PumpTest, OtherAbortKeyLetsEscapeThrough)
{
    TMessageQueue q;
    q.SetAbortKey(VK_F2);
    q.Begin();
    Key(VK_ESCAPE);
    EXPECT_TRUE(q.ProcessMessages());
    EXPECT_EQ(gReceived, (std::vector<UINT>{VK_ESCAPE}));
    EXPECT_EQ(q.Count(), 1);
}

TEST_F(PumpTest, AbortLeavesLaterMessagesQueued)
{
    // Pumping stops at the abort key: A and Escape are dispatched, while B stays queued for
    // whoever reads next.
    TMessageQueue q;
    q.Begin();
    Key('A');
    Key(VK_ESCAPE);
    Key('B');
    EXPECT_FALSE(q.ProcessMessages());
    EXPECT_EQ(gReceived, (std::vector<UINT>{'A', VK_ESCAPE}));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(m.wParam, WPARAM('B'));
}

TEST_F(PumpTest, DestructorAndEndAllDeactivate)
{
    TMessageQueue q;
    q.Begin();
    q.Begin();
    // True ends all activations at once, here two, where false ends one.
    q.End(true);
    EXPECT_EQ(q.Count(), 0);
    EXPECT_FALSE(q.ProcessMessages());
}

TEST_F(PumpTest, PumpsInsideACommandLeaveTheQuitForTheOuterLoop)
{
    TMessageQueue q;
    q.Begin();
    // SendMessage below runs this inside the window procedure, so both pumps are nested in a
    // dispatch. The quit is posted first, yet each must pass over it, deliver WM_USER and leave
    // the quit pending.
    gCommand = [&] {
        PostQuitMessage(3);
        PostMessage(window, WM_USER, 0, 0);
        EXPECT_TRUE(q.ProcessMessages());
        PostMessage(window, WM_USER, 0, 0);
        PumpMessages();
    };
    SendMessage(window, WM_COMMAND, 1, 0);
    // The function holds a reference to the local q, so it is cleared before q goes out of scope.
    gCommand = nullptr;
    EXPECT_EQ(gReceived, (std::vector<UINT>{WM_USER, WM_USER}));
    EXPECT_TRUE(plat::QuitPending());
    // Back in the outermost loop: the quit comes first, and the pumps there
    // leave it alone.
    PostMessage(window, WM_USER, 0, 0);
    PumpMessages();
    EXPECT_EQ(gReceived.size(), 2u);
    MSG m;
    // GetMessage returns 0 for the quit, with the exit code 3 in wParam. The third WM_USER was not
    // dispatched before it, which is why the log still has two entries.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
}

// A local clock set to a time of day that moves only when the test says.
struct FakeDay {
    std::int64_t micros;
    // The clock reads micros through this, so changing the field moves time at once. The object
    // must stay in place for as long as the clock is read.
    void Install()
    {
        plat::test::SetClock([this] {
            plat::ClockReading r;
            r.sinceBootMicros = micros;
            r.localMicros = micros;
            return r;
        });
    }
};

TEST_F(PumpTest, ElapsedZeroAlwaysTrueOneSecondNotAtOnce)
{
    FakeDay day{(std::int64_t(20000) * 86400 + 12 * 3600) * 1000000};
    day.Install();
    TDelay d;
    EXPECT_FALSE(d.Elapsed(1));
    EXPECT_TRUE(d.Elapsed(0));
    EXPECT_TRUE(d.Elapsed(0));
    day.micros += 990000;
    EXPECT_FALSE(d.Elapsed(1));
    // 990000 and 10000 microseconds make exactly one second, which already counts as elapsed. A
    // true result restarts the interval, so the same question right after gives false.
    day.micros += 10000;
    EXPECT_TRUE(d.Elapsed(1));
    EXPECT_FALSE(d.Elapsed(1));
}

TEST_F(PumpTest, IntervalAcrossMidnightEndsOnTime)
{
    // 23:59:59.50 of some day.
    std::int64_t midnight = std::int64_t(20001) * 86400 * 1000000;
    // The time of day falls from 86399.5 s to 0.4 s, so a plain difference would be negative. The
    // interval must still read 0.9 s and then 1.0 s.
    FakeDay day{midnight - 500000};
    day.Install();
    TDelay d;
    day.micros = midnight + 400000;  // 0.9 s later, after midnight
    EXPECT_FALSE(d.Elapsed(1));
    day.micros = midnight + 500000;
    EXPECT_TRUE(d.Elapsed(1));
}

TEST_F(PumpTest, WaitSecondsPumpingZeroPumpsOnce)
{
    PostMessage(window, WM_USER, 0, 0);
    // Zero seconds still means one round of pumping, so the posted message is delivered.
    WaitSecondsPumping(0);
    EXPECT_EQ(gReceived, (std::vector<UINT>{WM_USER}));
    EXPECT_FALSE(Queued());
}

TEST_F(PumpTest, WaitSecondsDoesNotPump)
{
    PostMessage(window, WM_USER, 0, 0);
    WaitSeconds(0.02);
    EXPECT_TRUE(gReceived.empty());
    EXPECT_TRUE(Queued());
}

TEST_F(PumpTest, EnableDlgItemDisablesAnItemAndIgnoresAMissingId)
{
    // For a child window the menu argument carries the control id, here 101. No item has the id
    // 102, and that call must not disable the dialog instead.
    HWND item = CreateWindow("PumpTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window,
                             reinterpret_cast<HMENU>(UINT_PTR(101)), nullptr, nullptr);
    ASSERT_TRUE(item);
    EnableDlgItem(window, 101, false);
    EXPECT_FALSE(IsWindowEnabled(item));
    EnableDlgItem(window, 102, false);
    EXPECT_TRUE(IsWindowEnabled(window));
    EnableDlgItem(window, 101, true);
    EXPECT_TRUE(IsWindowEnabled(item));
}

TEST_F(PumpTest, WaitCursorStaysUntilTheArrow)
{
    SetWaitCursor();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    POINT p{50, 50};
    plat::test::PostInput(WM_MOUSEMOVE, 0, p);  // WM_SETCURSOR's default keeps it
    PumpMessages();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    SetArrowCursor();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace
