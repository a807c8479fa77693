/*
 * Checks the clock functions against a settable time and against the system's own. In the
 * FakeClock tests the installed source returns the member now at each reading, so changing now
 * moves time without waiting. Its two counts are independent: sinceBootMicros drives the tick
 * count and the run time clock, localMicros the dates and times of day. The SystemClock tests run
 * on the real clock and so compare with bounds instead of exact values.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using namespace std::chrono;

// Local micros of a calendar date and time.
std::int64_t LocalMicros(year_month_day date, int hour, int minute, int second, int micros = 0)
{
    // No time zone is applied: the given figures are counted directly from 1970-01-01 00:00, so
    // 00:00:01 on the second of January 1970 gives 86,401,000,000.
    const auto moment = sys_days{date} + hours{hour} + minutes{minute} + seconds{second} +
                        microseconds{micros};
    return duration_cast<microseconds>(moment.time_since_epoch()).count();
}

class FakeClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::test::SetClock([this] { return now; });
    }
    // The source holds a pointer to this fixture, so it must be taken out before the fixture is
    // destroyed.
    void TearDown() override { plat::test::SetClock({}); }

    plat::ClockReading now{};
};

TEST_F(FakeClock, TickCountWrapsAtTwoToThe32)
{
    // This is 1000 micros short of 2^32 ms, so the tick count is 2^32 - 1. One more millisecond
    // wraps it to 0, and a further 2500 micros gives 2, as the half millisecond is cut off.
    now.sinceBootMicros = (std::int64_t{1} << 32) * 1000 - 1000;
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
    now.sinceBootMicros += 1000;
    EXPECT_EQ(GetTickCount(), 0u);
    now.sinceBootMicros += 2500;
    EXPECT_EQ(GetTickCount(), 2u);
}

TEST_F(FakeClock, TimeOfDayAndDateTextsComeFromTheLocalTime)
{
    now.localMicros = LocalMicros(2026y / 12 / 31, 23, 59, 59, 876'543);
    const plat::TimeOfDay time = plat::LocalTimeOfDay();
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 59);
    EXPECT_EQ(time.second, 59);
    // 876,543 micros are 87.65 hundredths; the fraction is dropped, not rounded.
    EXPECT_EQ(time.hundredths, 87);
    EXPECT_EQ(plat::DateText(), "12/31/26");
    EXPECT_EQ(plat::TimeText(), "23:59:59");

    // 876,543 + 123,457 is exactly 1,000,000 micros, which carries through every field up to the
    // year.
    now.localMicros += 123'457;  // midnight: a new day and year
    EXPECT_EQ(plat::LocalTimeOfDay().hour, 0);
    EXPECT_EQ(plat::LocalTimeOfDay().hundredths, 0);
    EXPECT_EQ(plat::DateText(), "01/01/27");
    EXPECT_EQ(plat::TimeText(), "00:00:00");

    now.localMicros = LocalMicros(2000y / 2 / 29, 7, 5, 3);
    EXPECT_EQ(plat::DateText(), "02/29/00");
    EXPECT_EQ(plat::TimeText(), "07:05:03");
    const plat::DateTime leap{2000, 2, 29, 7, 5, 3};
    EXPECT_EQ(plat::LocalDateTime(), leap);
}

TEST_F(FakeClock, RunTimeClockStartsWithTheClockAndFollowsIt)
{
    now.sinceBootMicros = 5'000'000'000;
    // Installing the source again restarts the run time at the present reading, so the clock gives
    // 0 although now is already at 5,000,000,000. The later 1,500,250 micros then count as 1500
    // ms.
    plat::test::SetClock([this] { return now; });
    EXPECT_EQ(plat::clock(), 0);
    now.sinceBootMicros += 1'500'250;
    EXPECT_EQ(plat::clock(), 1500);
}

TEST(SystemClock, RunTimeClockCountsWallTimeWhileAsleep)
{
    // A sleeping thread uses hardly any processor time, so a clock that counted that instead would
    // fall far short of 200.
    const long before = plat::clock();
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_GE(plat::clock() - before, 200);
}

TEST(SystemClock, LocalDateTimeAgreesWithTheSystemTimeZone)
{
    // time() may lag the precise clock by a tick, so the bounds read the same clock.
    const auto seconds = [] {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return t.tv_sec;
    };
    const std::time_t before = seconds();
    const plat::DateTime now = plat::LocalDateTime();
    const std::time_t after = seconds();
    EXPECT_LE(plat::LocalDateTimeOf(before), now);
    EXPECT_LE(now, plat::LocalDateTimeOf(after));
}

}  // namespace
