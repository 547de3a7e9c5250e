#include "pace_reckoning.h"

#include <gtest/gtest.h>

#include <ctime>

#include "console.h"
#include "machine.h"
#include "pacing.h"

namespace {

TEST(PaceReckoning, AheadCatchesUpShortLagsAndStartsAfreshAfterAStall)
{
    PaceReckoning pace;
    pace.Start(1000000);
    EXPECT_EQ(pace.Ahead(1000000, 16667), 16667u);  // a frame ahead: sleep it
    EXPECT_EQ(pace.Ahead(1500000, 16667), 0u);      // half a second behind: run to catch up
    EXPECT_EQ(pace.Ahead(1500000, 600000), 100000u);
    EXPECT_EQ(pace.RealAt(600000), 1600000u);
    // More than two seconds behind: emulated time goes on from here, not from the start.
    EXPECT_EQ(pace.Ahead(5000000, 700000), 0u);
    EXPECT_EQ(pace.Ahead(5000000, 716667), 16667u);
    EXPECT_EQ(pace.EmulatedAt(5010000), 710000u);
}

}  // namespace

namespace {

// The program's time of day, as the games read it.
int64_t SecondsOfDay()
{
    uint16_t hour, minute, second, hundredths;
    GetTime(hour, minute, second, hundredths);
    return hour * 3600 + minute * 60 + second;
}

std::tm LocalNow()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// A clock that lags the wall clock by ten minutes, as after a stall of ten minutes: the
// stall sets it forward by whole minutes, its second unchanged, to within a minute of the
// wall clock; one that runs ahead is never set back.
TEST(PaceReckoning, AStallSetsTheTimeOfDayForwardByWholeMinutesNeverBack)
{
    pacing::ResetClock();
    std::tm now = LocalNow();
    if (now.tm_hour == 0 && now.tm_min < 15) GTEST_SKIP() << "too near midnight for a clock ten minutes behind";
    std::time_t lagging = std::time(nullptr) - 600;
    std::tm before{};
    localtime_r(&lagging, &before);
    machine::SetStartClock(before.tm_year + 1900, before.tm_mon + 1, before.tm_mday, before.tm_hour, before.tm_min,
                           before.tm_sec);
    PaceReckoning pace;
    pace.Start(0);
    EXPECT_EQ(pace.Ahead(1000000, 900000), 0u);  // a short lag: caught up, the clock untouched
    int64_t lag = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec - SecondsOfDay();
    EXPECT_NEAR(lag, 600, 2);

    const int64_t stalledAt = SecondsOfDay();
    EXPECT_EQ(pace.Ahead(9000000, 1000000), 0u);  // a stall
    now = LocalNow();
    const int64_t after = SecondsOfDay();
    EXPECT_EQ((after - stalledAt) % 60, 0) << "the second moved";
    EXPECT_GE(after - stalledAt, 540);
    EXPECT_LE(now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec - after, 61);

    std::time_t ahead = std::time(nullptr) + 600;
    std::tm later{};
    localtime_r(&ahead, &later);
    machine::SetStartClock(later.tm_year + 1900, later.tm_mon + 1, later.tm_mday, later.tm_hour, later.tm_min,
                           later.tm_sec);
    int64_t set = SecondsOfDay();
    pace.Resume(20000000, 2000000);  // after a pause
    EXPECT_NEAR(SecondsOfDay(), set, 1);

    // Three seconds away: the second the games count goes on where it stood.
    std::time_t away = std::time(nullptr) - 3;
    std::tm left{};
    localtime_r(&away, &left);
    machine::SetStartClock(left.tm_year + 1900, left.tm_mon + 1, left.tm_mday, left.tm_hour, left.tm_min, left.tm_sec);
    set = SecondsOfDay();
    pace.Resume(30000000, 3000000);
    EXPECT_NEAR(SecondsOfDay(), set, 1);
}

}  // namespace
