#include "dos_time.h"

#include <sys/stat.h>
#include <utime.h>

uint32_t DosStampFromUnix(std::time_t t)
{
    std::tm u{};
    gmtime_r(&t, &u);
    int year = u.tm_year + 1900;
    if (year < 1980) return (1u << 5 | 1u) << 16;
    uint32_t date = uint32_t((year - 1980) << 9 | (u.tm_mon + 1) << 5 | u.tm_mday);
    uint32_t time = uint32_t(u.tm_hour << 11 | u.tm_min << 5 | u.tm_sec / 2);
    return date << 16 | time;
}

std::time_t UnixFromDosStamp(uint32_t stamp)
{
    std::tm u{};
    uint32_t date = stamp >> 16, time = stamp & 0xFFFF;
    u.tm_year = int((date >> 9) + 80);
    u.tm_mon = int((date >> 5) & 15) - 1;
    u.tm_mday = int(date & 31);
    u.tm_hour = int(time >> 11);
    u.tm_min = int((time >> 5) & 63);
    u.tm_sec = int((time & 31) * 2);
    return timegm(&u);
}

bool SetFileDosStamp(const std::string& path, uint32_t stamp)
{
    utimbuf times{};
    times.actime = times.modtime = UnixFromDosStamp(stamp);
    return utime(path.c_str(), &times) == 0;
}
