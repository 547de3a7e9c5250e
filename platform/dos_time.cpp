/*
 * Converts between Unix times and packed DOS stamps with calendar arithmetic in UTC, so the
 * machine's time zone plays no part. Seconds are stored halved, so an odd second comes back one
 * lower after a round trip.
 */
#include "dos_time.h"

#include <chrono>

#include <sys/stat.h>
#include <utime.h>

namespace chrono = std::chrono;

uint32_t DosStampFromUnix(std::time_t t)
{
    const chrono::sys_seconds moment{chrono::seconds(t)};
    const auto day = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day ymd(day);
    const chrono::hh_mm_ss time(moment - day);
    const int year = int(ymd.year());
    // The year field counts from 1980, so an earlier time becomes midnight on 1 January 1980.
    if (year < 1980) return (1u << 5 | 1u) << 16;
    uint32_t date = uint32_t((year - 1980) << 9 | unsigned(ymd.month()) << 5 | unsigned(ymd.day()));
    uint32_t clock = uint32_t(time.hours().count() << 11 | time.minutes().count() << 5 | time.seconds().count() / 2);
    return date << 16 | clock;
}

std::time_t UnixFromDosStamp(uint32_t stamp)
{
    uint32_t date = stamp >> 16, time = stamp & 0xFFFF;
    // Out-of-range fields carry over as the C library's timegm carries them:
    // month 0 is December of the year before, day 0 the last of the month before.
    const chrono::year_month first(chrono::year(int(date >> 9) + 1980), chrono::January);
    // Days are added to the first of the month, so day 31 of February 2023 gives 3 March.
    const chrono::sys_days day = chrono::sys_days((first + chrono::months(int((date >> 5) & 15) - 1)) / 1) +
                                 chrono::days(int(date & 31) - 1);
    const auto moment = day + chrono::hours(time >> 11) + chrono::minutes((time >> 5) & 63) +
                        chrono::seconds((time & 31) * 2);
    return std::time_t(moment.time_since_epoch().count());
}

bool SetFileDosStamp(const std::string& path, uint32_t stamp)
{
    utimbuf times{};
    // utime sets both times at once, so the access time takes the stamp too.
    times.actime = times.modtime = UnixFromDosStamp(stamp);
    return utime(path.c_str(), &times) == 0;
}
