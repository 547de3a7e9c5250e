// Points per landing, level-ups, the fall delay and the colours in play.
#include "game_fixture.h"

using namespace mabo;

namespace {
// One landing as the play loop scores it: the gain starts from what removals earned.
void Land(int16_t removalGain = 0)
{
    // ScoreLanding adds its 10 points to whatever gain holds, so the value must be set before each
    // call; otherwise the previous landing's gain would be counted again.
    gain = removalGain;
    ScoreLanding();
}
}  // namespace

TEST_F(MaboGame, LandingsEarnTenPlusRemovalsAndEveryFifthLevelsUp)
{
    for (int i = 1; i <= 4; ++i) {
        Land();
        EXPECT_EQ(score, 10 * i);
        EXPECT_EQ(gain, 10);
    }
    Land(15);  // three runs at level 0
    EXPECT_EQ(level, 1);
    // After a level-up, gain holds the bonus of 100 x the new level, no longer the 25 points of
    // the landing. The score has received both: 40 + 25 + 100 = 165.
    EXPECT_EQ(gain, 100);
    EXPECT_EQ(score, 40 + 25 + 100);
    EXPECT_EQ(pollCount, 900);
    EXPECT_EQ(piecesInLevel, 0);
    EXPECT_EQ(machine::SpeakerHz(), 0);
    for (int i = 0; i < 5; ++i) Land();
    EXPECT_EQ(level, 2);
    EXPECT_EQ(score, 165 + 50 + 200);
}

TEST_F(MaboGame, ScoreAboveAHundredMillionRestartsBeforeTheBonus)
{
    struct Case {
        int32_t before;
        int32_t pieces;
        int32_t after;
    };
    // The limit is tested after the landing's 10 points: 99999990 reaches exactly 100000000 and
    // stays, while 99999991 passes it and becomes 0.
    const Case cases[] = {
        {99999990, 0, 100000000},  // not above: kept
        {99999991, 0, 0},
        {99999995, 4, 100},  // reset, then the level-up bonus
    };
    for (const Case& test : cases) {
        score = test.before;
        piecesInLevel = test.pieces;
        level = 0;
        Land();
        EXPECT_EQ(score, test.after) << test.before;
    }
}

TEST_F(MaboGame, FallDelayShrinksByATenthPerLevelDownToNine)
{
    struct Case {
        int32_t base;
        int levelUps;
    };
    for (const Case& test : {Case{1000, 50}, Case{3000, 60}, Case{10000, 72}}) {
        score = 0;
        level = 0;
        pollCount = test.base;
        std::vector<int32_t> counts;
        for (int i = 0; i < 80; ++i) {
            // Four pieces already counted make the next landing the fifth, so each pass of the
            // loop is one level-up.
            piecesInLevel = 4;
            Land();
            counts.push_back(pollCount);
        }
        if (test.base == 1000) {
            // Each step subtracts a tenth in whole numbers: 729 - 72 = 657, then 657 - 65 = 592.
            // At 9 the tenth is 0, so the delay stays there.
            EXPECT_EQ(std::vector<int32_t>(counts.begin(), counts.begin() + 5),
                      (std::vector<int32_t>{900, 810, 729, 657, 592}));
        }
        EXPECT_EQ(counts[std::size_t(test.levelUps - 2)], 10) << test.base;
        EXPECT_EQ(counts[std::size_t(test.levelUps - 1)], 9) << test.base;
        EXPECT_EQ(counts.back(), 9) << test.base;
    }
}

TEST_F(MaboGame, ColourCountGrowsEveryThreeLevelsAndWrapsAfterSeven)
{
    for (int reached = 1; reached <= 36; ++reached) {
        piecesInLevel = 4;
        Land();
        ASSERT_EQ(level, reached);
        // The cycle is twelve levels long: 4 colours up to level 2, 5 from level 3, 6 from 6, 7
        // from 9, and 4 again at 12. Running to 36 covers three cycles.
        EXPECT_EQ(colourCount, 4 + (reached / 3) % 4) << "level " << reached;
    }
}

TEST(MaboProcessorQuestion, AnswersSetTheSpeedBaseAndOtherKeysAreIgnored)
{
    // A result of 0 means that the key is no answer.
    const std::pair<uint8_t, int32_t> cases[] = {{'2', 1000}, {'3', 3000}, {'4', 10000}, {'1', 0},
                                                 {'5', 0},    {'a', 0},    {0, 0},       {27, 0}};
    for (auto [key, base] : cases) EXPECT_EQ(SpeedBaseFor(key), base) << int(key);
}
