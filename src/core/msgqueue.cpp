/*
 * Drains the message queue without blocking and measures intervals on the local time of day. Both
 * pumping functions rely on NextMessage, and both waits poll a TDelay, sleeping a millisecond
 * between checks.
 */
#include "core/msgqueue.h"

#include "platform/system/clock.h"
#include "platform/user/queue.h"

#include <chrono>
#include <thread>

namespace {

constexpr double kSecondsPerDay = 86400.0;

double TimeOfDaySeconds()
{
    const plat::TimeOfDay t = plat::LocalTimeOfDay();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths * 0.01;
}

// The next waiting message, taken with the ordinary get after a look that
// does not remove it, so the get never waits. A pending quit is left for the
// program's outermost loop.
bool NextMessage(MSG& msg)
{
    // A quit message reports false as well, which ends the callers' loops while it stays queued.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT)
        return false;
    GetMessage(&msg, nullptr, 0, 0);
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

}  // namespace

void TMessageQueue::End(bool all)
{
    // The floor at zero makes surplus calls harmless.
    count = all ? 0 : count - 1;
    if (count < 0)
        count = 0;
}

bool TMessageQueue::ProcessMessages()
{
    if (count <= 0)
        return false;
    MSG msg;
    while (NextMessage(msg)) {
        const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        // The key is checked after dispatch, so its window has already received it; later messages
        // stay queued.
        if (keyDown && int(msg.wParam) == abortKey) {
            End(false);
            return false;
        }
    }
    return true;
}

void TDelay::Start()
{
    start = mark = now = TimeOfDaySeconds();
}

bool TDelay::Elapsed(double interval)
{
    now = TimeOfDaySeconds();
    double passed = now - mark;
    // Past midnight the difference turns negative: from 86399.5 to 0.5 gives -86399, corrected to
    // 1 second. Intervals must therefore be shorter than a day.
    if (now < mark)
        passed += kSecondsPerDay;
    if (passed >= interval) {
        mark = now;
        return true;
    }
    return false;
}

void WaitSeconds(double seconds)
{
    TDelay delay;
    while (!delay.Elapsed(seconds))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WaitSecondsPumping(double seconds)
{
    TDelay delay;
    bool done;
    do {
        // Elapsed restarts the interval when it returns true, so its result is kept for both later
        // tests.
        done = delay.Elapsed(seconds);
        PumpMessages();
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!done);
}

void PumpMessages()
{
    MSG msg;
    while (NextMessage(msg)) {
    }
}
