#include "pace_reckoning.h"

#include <gtest/gtest.h>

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
