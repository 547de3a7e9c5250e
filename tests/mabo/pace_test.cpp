// The processor answer gives the visit its pace: every answer falls at about
// the same speed, also after a shell-out, and the menu gets its own pace back.
#include <filesystem>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "host.h"
#include "key_codes.h"
#include "mabo.h"
#include "pacing.h"
#include "text_table.h"
#include "textscreen.h"

using namespace mabo;

namespace {
constexpr uint64_t MachinePollNanos = machine::PollCostMicros * 1000;

// Sees every step of emulated time and notes when the falling trio moves on
// by a sub-step (4 pixels). After `shellOutAt` moves it types Q and EXIT;
// after `stopAt` moves it ends the run.
class FallWatch : public Host {
public:
    FallWatch(std::size_t shellOutAt, std::size_t stopAt)
        : shellOutAt_(shellOutAt), stopAt_(stopAt), last_(Position())
    {
    }

    std::vector<uint64_t> moves;  // emulated µs of each move, the first when play starts

    void Advance(uint64_t now) override
    {
        const int position = Position();
        if (position == last_) return;
        last_ = position;
        moves.push_back(now);
        if (moves.size() == shellOutAt_)
            for (uint8_t ch : std::string("QEXIT\r")) machine::PressKey(ch);
        if (moves.size() == stopAt_) throw machine::ProgramEnded{124};
    }
    void SpeakerChanged(uint64_t, int) override {}
    void Shutdown() override {}

private:
    static int Position() { return 4 * trioRow + subStep; }
    std::size_t shellOutAt_, stopAt_;
    int last_;
};

class MaboPace : public MaboGame {
protected:
    void SetUp() override
    {
        MaboGame::SetUp();
        RebuildTextTable();
        home_ = std::filesystem::current_path();
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::current_path(FreshGameDir("mabo_pace_" + test));
        setenv("PATH", "/nonexistent", 1);  // the command prompt is only ever told EXIT
    }
    void TearDown() override
    {
        SetHost(nullptr);
        std::filesystem::current_path(home_);
        MaboGame::TearDown();
    }
    std::filesystem::path home_;
};

// The processor question answered, the intro cut short, J at the title screen.
void QueueIntoGame(char answer)
{
    for (uint8_t ch : {uint8_t(answer), uint8_t(' '), uint8_t('J')}) machine::PressKey(ch);
}
}  // namespace

TEST_F(MaboPace, EveryAnswerFallsFourPixelsInAboutTwoHundredMillisecondsAlsoAfterAShellOut)
{
    for (char answer : {'2', '3', '4'}) {
        SCOPED_TRACE(std::string("answer ") + answer);
        machine::Reset();
        StartGraphics();
        trioRow = -100;
        QueueIntoGame(answer);
        // Moves 1–4 time sub-steps of row 0; the shell-out falls in the sub-step
        // that ends with move 5; moves 5–7 time two sub-steps after it.
        FallWatch watch(4, 7);
        SetHost(&watch);
        EXPECT_THROW(RunMabo(), machine::ProgramEnded);
        SetHost(nullptr);

        ASSERT_EQ(watch.moves.size(), 7u);
        EXPECT_EQ(pollCount, speedBase) << "level 0";
        EXPECT_EQ(trioRow, 1);
        for (std::size_t i = 1; i < watch.moves.size(); ++i) {
            if (i == 4) continue;  // holds the shell-out
            const uint64_t micros = watch.moves[i] - watch.moves[i - 1];
            // 195 ms within 5 %, the drawing of the trio's step included.
            EXPECT_GE(micros, 185250u) << "sub-step " << i;
            EXPECT_LE(micros, 204750u) << "sub-step " << i;
        }
        EXPECT_NE(textscreen::Dump().find("Escribe EXIT para volver a Mabo."), std::string::npos)
            << "the shell-out ran";
    }
}

TEST_F(MaboPace, TheMenuGetsTheMachinesOwnPollBackWhenTheVisitEnds)
{
    for (char answer : {'2', '4'}) {
        machine::Reset();
        StartGraphics();
        for (uint8_t ch : {uint8_t(answer), uint8_t(' '), keys::Esc}) machine::PressKey(ch);
        RunMabo();
        EXPECT_EQ(pacing::PollCostNanos(), MachinePollNanos) << answer;
    }
}

TEST(MachinePace, PollsCostWhatTheyAreSetToDownToFractionsOfAMicrosecond)
{
    machine::Reset();
    EXPECT_EQ(pacing::PollCostNanos(), MachinePollNanos);
    pacing::SetPollCostNanos(19500);
    const uint64_t start = pacing::Now();
    for (int i = 0; i < 10000; ++i) pacing::Poll();
    EXPECT_EQ(pacing::Now() - start, 195000u);
    machine::Reset();
    EXPECT_EQ(pacing::PollCostNanos(), MachinePollNanos) << "a fresh machine polls at its own pace";
}

TEST_F(MaboGame, GameOverFlashesForItsThreePointFourSeconds)
{
    const uint64_t start = machine::EmulatedMicros();
    ShowGameOver();
    const double ms = double(machine::EmulatedMicros() - start) / 1000;
    EXPECT_NEAR(ms, 3400, 3400 * 0.05) << "34 steps of 100 ms, each drawing the words";
    EXPECT_GT(ms, 3400);
}
