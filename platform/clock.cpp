#include <chrono>
#include <ctime>

#include "console.h"
#include "input_tap.h"
#include "machine.h"
#include "machine_parts.h"
#include "pacing.h"

// The emulated wall clock: a start date and time plus emulated time, set
// forward (never back) when it lags behind the wall clock.
namespace {
namespace chrono = std::chrono;
using Hundredths = chrono::duration<int64_t, std::centi>;

// The start's local wall-clock fields, counted as if they were UTC.
chrono::sys_seconds start{};
bool startSet = false;
// How far the clock was set forward to catch up with the wall clock.
Hundredths forward{0};

// The wall clock's local fields now, counted as if they were UTC, to the hundredth.
chrono::sys_time<Hundredths> WallNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    const chrono::sys_seconds fields =
        chrono::sys_days(chrono::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday) +
        chrono::hours(local.tm_hour) + chrono::minutes(local.tm_min) + chrono::seconds(local.tm_sec);
    return fields + Hundredths(now.tv_nsec / 10000000);
}

void StartNowIfUnset()
{
    if (startSet) return;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    machine::SetStartClock(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec);
}

// The wall clock at the current emulated moment, to the hundredth.
chrono::sys_time<Hundredths> Now()
{
    StartNowIfUnset();
    return start + forward + Hundredths(int64_t(pacing::Now() / 10000));
}
}  // namespace

namespace machine {
void SetStartClock(int year, int month, int day, int hour, int minute, int second)
{
    start = chrono::sys_days(chrono::year(year) / month / day) + chrono::hours(hour) + chrono::minutes(minute) +
            chrono::seconds(second);
    startSet = true;
    forward = Hundredths(0);
}

void BringClockForward()
{
    const auto lag = WallNow() - Now();
    if (lag > Hundredths(0)) MoveClockForward(lag.count());
}

void MoveClockForward(int64_t hundredths)
{
    if (hundredths <= 0) return;
    forward += Hundredths(hundredths);
    if (InputTap* tap = CurrentInputTap()) tap->ClockMovedForward(hundredths);
}

void GetStartClock(int fields[6], int64_t& forwardHundredths)
{
    StartNowIfUnset();
    const auto day = chrono::floor<chrono::days>(start);
    const chrono::year_month_day date(day);
    const chrono::hh_mm_ss inDay(start - day);
    fields[0] = int(date.year()), fields[1] = int(unsigned(date.month())), fields[2] = int(unsigned(date.day()));
    fields[3] = int(inDay.hours().count()), fields[4] = int(inDay.minutes().count());
    fields[5] = int(inDay.seconds().count());
    forwardHundredths = forward.count();
}

void SetClockForward(int64_t forwardHundredths) { forward = Hundredths(forwardHundredths); }
}  // namespace machine

void Delay(int ms)
{
    if (ms > 0) pacing::Charge(uint64_t(ms) * 1000);
}

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths)
{
    pacing::Poll();
    const auto now = Now();
    const chrono::hh_mm_ss inDay(now - chrono::floor<chrono::days>(now));
    hour = uint16_t(inDay.hours().count());
    minute = uint16_t(inDay.minutes().count());
    second = uint16_t(inDay.seconds().count());
    hundredths = uint16_t(inDay.subseconds().count());
}

void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek)
{
    const auto today = chrono::floor<chrono::days>(Now());
    const chrono::year_month_day date(today);
    year = uint16_t(int(date.year()));
    month = uint16_t(unsigned(date.month()));
    day = uint16_t(unsigned(date.day()));
    dayOfWeek = uint16_t(chrono::weekday(today).c_encoding());
}
