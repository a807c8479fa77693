#pragma once
// The layer's clocks. Every reading of the time (tick counter, time of day,
// dates, the run time's clock, timers) goes through one seam, so a test can
// put the whole program on a clock of its own.

#include <compare>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/system/win32types.h"

namespace plat {

// One reading of the clock.
struct ClockReading {
    // Microseconds since the system started; never goes back.
    std::int64_t sinceBootMicros = 0;
    // Local wall time: microseconds since 1970-01-01 00:00 local time (the
    // time zone's offset already added).
    std::int64_t localMicros = 0;
};

// The current reading: the system's clocks, or the test's clock when set.
ClockReading ReadClock();

// A local date and time to the second; compares chronologically.
struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

DateTime LocalDateTime();
TimeOfDay LocalTimeOfDay();
// The local date and time of a moment given in seconds since the epoch, in
// the system's time zone (file times).
DateTime LocalDateTimeOf(std::time_t utcSeconds);

// Today's date as "MM/DD/YY" and the time as "HH:MM:SS", local time.
std::string DateText();
std::string TimeText();

// The run time's clock: milliseconds of wall time since the program started
// (or since a test clock was set).
constexpr long ClocksPerSec = 1000;
long clock();

namespace test {
// Replaces the system's clocks by fn for every reading; an empty function
// gives the system's clocks back. The run time's clock starts again at 0.
void SetClock(std::function<ClockReading()> fn);
}  // namespace test

}  // namespace plat

// Milliseconds since the system started, wrapping at 2^32 (about 49.7 days).
DWORD GetTickCount();
