// A board without mines opens from one click, cell by cell in the order of
// the recursive opening, over many pictures: drawing takes the time it took.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dinamitorio_cells.h"
#include "script_run.h"

namespace {

constexpr int Width = 23, Height = 22;
constexpr int FrameMs = 17;
constexpr int Shots = 70;

// The order in which the cells of an empty board open from (c, r): each cell,
// then its eight neighbours, depth first.
void OpeningOrder(int c, int r, bool (&open)[Width + 2][Height + 2], std::vector<std::pair<int, int>>& order)
{
    if (c < 1 || c > Width || r < 1 || r > Height || open[c][r]) return;
    open[c][r] = true;
    order.push_back({c, r});
    for (auto [dc, dr] : {std::pair{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}})
        OpeningOrder(c + dc, r + dr, open, order);
}

}  // namespace

TEST(DinamitorioCascade, OpensCellByCellInTheRecursiveOrderOverManyPictures)
{
    const std::string dir = FreshGameDir("dinamitorio_cascade");
    WriteBytes(dir + "/Config.dat", {Width, 0, Height, 0, 0, 0});
    const int clickC = 12, clickR = 11;
    const std::string at = std::to_string(20 * clickC + 10) + " " + std::to_string(20 * clickR + 10);
    // The cell opens when the button is let go; from then on a shot every frame.
    std::string script = "wait 300\nkey D\nwait 60\nuntil pointer\nmouse " + at + " 1\nwait 60\nmouse " + at + " 0\n";
    for (int i = 0; i < Shots; ++i) script += "wait " + std::to_string(FrameMs) + "\nshot c" + std::to_string(i) + ".png\n";
    const ScriptResult run = RunScript(dir, script);
    ASSERT_EQ(run.exitCode, 124) << run.output;

    bool open[Width + 2][Height + 2] = {};
    std::vector<std::pair<int, int>> order;
    OpeningOrder(clickC, clickR, open, order);
    ASSERT_EQ(order.size(), std::size_t(Width * Height));

    int lastCount = 0, pictures = 0, doneAt = -1;
    for (int i = 0; i < Shots && doneAt < 0; ++i) {
        const Png png = ReadPng(dir + "/c" + std::to_string(i) + ".png");
        std::size_t count = 0;
        while (count < order.size() && CellLooksOpen(png, order[count].first, order[count].second)) ++count;
        int seen = 0;
        for (int c = 1; c <= Width; ++c)
            for (int r = 1; r <= Height; ++r) seen += CellLooksOpen(png, c, r);
        ASSERT_EQ(seen, int(count)) << "picture " << i << ": the open cells are the first of the order";
        ASSERT_GE(int(count), lastCount) << "picture " << i;
        if (count > 0) ++pictures;
        if (count == order.size()) doneAt = i;
        lastCount = int(count);
    }
    ASSERT_GE(doneAt, 0) << "the board was not open after " << Shots * FrameMs << " ms";
    EXPECT_GE(pictures, 15) << "pictures from the first opened cell to the last";
    const int ms = (doneAt + 1) * FrameMs;
    EXPECT_GE(ms, 250);
    EXPECT_LE(ms, 800);
    std::printf("the cascade: %d cells in about %d ms, over %d pictures\n", Width * Height, ms, pictures);
}

// While the screen draws, the program reads no input: a click over before it
// looks at the mouse is not seen, a key waits in the buffer for the next poll.
TEST(DinamitorioCascade, InputWhileTheScreenDrawsWaitsForTheProgramToLook)
{
    const std::string dir = FreshGameDir("dinamitorio_input_while_drawing");
    const std::string script =
        "wait 300\nkey D\nwait 100\nmouse 110 110 1\nwait 30\nmouse 110 110 0\nwait 30\n"  // the screen takes 0.5 s
        "until pointer\nmouse 300 470 0\nwait 100\nshot board.png\n"
        "mouse 560 115 1\nwait 30\nmouse 560 115 0\nkey q\n"  // NUEVO deals a board for a third of a second
        "until text \"Escribe EXIT\"\n";
    const ScriptResult run = RunScript(dir, script);
    ASSERT_EQ(run.exitCode, 124) << run.output;
    const Png board = ReadPng(dir + "/board.png");
    EXPECT_EQ(board.ColourAt(20 * 5 + 1, 20 * 5 + 1), White) << "cell (5, 5) still covered";
}
