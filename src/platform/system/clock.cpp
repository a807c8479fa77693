/*
 * Turns a clock reading into dates, times of day, texts and tick counts. ReadClock asks the test's
 * source if one is set and the system otherwise, and the functions for the current time all go
 * through it. They share one ClockState, which also holds the start that clock() counts from.
 * LocalDateTimeOf stands apart: it converts a given moment and reads no clock.
 */
#include "platform/system/clock.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace plat {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

std::int64_t Micros(const timespec& t)
{
    return std::int64_t(t.tv_sec) * kMicrosPerSecond + t.tv_nsec / 1000;
}

ClockReading SystemClock()
{
    timespec boot{};
    timespec real{};
    // This clock also counts time spent suspended, and setting the wall clock does not move it.
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_REALTIME, &real);
    std::tm local{};
    const std::time_t seconds = real.tv_sec;
    localtime_r(&seconds, &local);
    return {Micros(boot), Micros(real) + std::int64_t(local.tm_gmtoff) * kMicrosPerSecond};
}

struct ClockState {
    std::function<ClockReading()> source;
    // Reads the system directly: ReadClock would call State() again while its static is still
    // being built.
    std::int64_t startMicros = SystemClock().sinceBootMicros;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

// The run time's clock counts from the program's start, not from its first use.
[[maybe_unused]] const bool kStartTaken = (State(), true);

// Division rounding toward minus infinity, so times before 1970 split right.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // Division truncates toward zero, so 1 is taken off when there is a remainder and the signs
    // differ. One microsecond before 1970 gives day -1, not 0, and the time comes out as 23:59:59.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

DateTime DateTimeOfLocalMicros(std::int64_t localMicros)
{
    using namespace std::chrono;
    const std::int64_t days = FloorDiv(localMicros, kMicrosPerDay);
    const std::int64_t secondOfDay = (localMicros - days * kMicrosPerDay) / kMicrosPerSecond;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    return {int(date.year()),         int(unsigned(date.month())), int(unsigned(date.day())),
            int(secondOfDay / 3600), int(secondOfDay / 60 % 60),  int(secondOfDay % 60)};
}

}  // namespace

ClockReading ReadClock()
{
    const ClockState& state = State();
    return state.source ? state.source() : SystemClock();
}

DateTime LocalDateTime()
{
    return DateTimeOfLocalMicros(ReadClock().localMicros);
}

TimeOfDay LocalTimeOfDay()
{
    const std::int64_t micros = ReadClock().localMicros;
    const std::int64_t ofDay = micros - FloorDiv(micros, kMicrosPerDay) * kMicrosPerDay;
    const std::int64_t seconds = ofDay / kMicrosPerSecond;
    // Hundredths come from the rest of the second: 250,000 microseconds give 25.
    return {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60),
            int(ofDay % kMicrosPerSecond / 10'000)};
}

DateTime LocalDateTimeOf(std::time_t utcSeconds)
{
    std::tm local{};
    // A moment that cannot be converted gives the default date, 1970-01-01 00:00:00.
    if (!localtime_r(&utcSeconds, &local))
        return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string DateText()
{
    const DateTime now = LocalDateTime();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", now.month, now.day, now.year % 100);
    return text;
}

std::string TimeText()
{
    const DateTime now = LocalDateTime();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    return text;
}

long clock()
{
    return long((ReadClock().sinceBootMicros - State().startMicros) / 1000);
}

namespace test {

void SetClock(std::function<ClockReading()> fn)
{
    ClockState& state = State();
    state.source = std::move(fn);
    // Read after the source is replaced, so the start is on the new clock and clock() begins again
    // at 0.
    state.startMicros = ReadClock().sinceBootMicros;
}

}  // namespace test
}  // namespace plat

DWORD GetTickCount()
{
    return DWORD(plat::ReadClock().sinceBootMicros / 1000);
}
