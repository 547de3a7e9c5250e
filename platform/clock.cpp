#include <ctime>

#include "console.h"
#include "machine.h"
#include "pacing.h"

// The emulated wall clock: a start date and time plus emulated time.
namespace {
// Seconds since 1970 of the start, read as local wall-clock fields in UTC.
int64_t startSeconds = 0;
bool startSet = false;
// Hundredths the clock was set forward by, to catch up with the wall clock.
int64_t forwardHundredths = 0;

int64_t DaysFromCivil(int y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// The wall clock's local time, in hundredths of a second since 1970 read as local fields.
int64_t WallHundredths()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    int64_t seconds = DaysFromCivil(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) * 86400 +
                      local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return seconds * 100 + now.tv_nsec / 10000000;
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

// Hundredths of a second since 1970 at the current emulated moment.
int64_t NowHundredths()
{
    StartNowIfUnset();
    return startSeconds * 100 + forwardHundredths + int64_t(pacing::Now() / 10000);
}
}  // namespace

namespace machine {
void SetStartClock(int year, int month, int day, int hour, int minute, int second)
{
    startSeconds = DaysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
    startSet = true;
    forwardHundredths = 0;
}

void BringClockForward()
{
    const int64_t lag = WallHundredths() - NowHundredths();
    if (lag > 0) forwardHundredths += lag;
}
}  // namespace machine

void Delay(int ms)
{
    if (ms > 0) pacing::Charge(uint64_t(ms) * 1000);
}

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths)
{
    pacing::Poll();
    int64_t h = NowHundredths();
    int64_t inDay = h % 8640000;
    hour = uint16_t(inDay / 360000);
    minute = uint16_t(inDay / 6000 % 60);
    second = uint16_t(inDay / 100 % 60);
    hundredths = uint16_t(inDay % 100);
}

void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek)
{
    int64_t days = NowHundredths() / 8640000;
    dayOfWeek = uint16_t((days + 4) % 7);  // 1970-01-01 was a Thursday
    // Civil date from days since 1970.
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = int64_t(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = uint16_t(y + (m <= 2));
    month = uint16_t(m);
    day = uint16_t(d);
}
