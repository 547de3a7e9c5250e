// Dinamitorio's settings, then a board laid with them as a visit starts.
// Whatever the file holds, the board fits the grids' inner cells and holds
// exactly the mine count. (The board is not drawn: drawing its cells takes
// a hundred times longer than the rest and reads no setting.)
#include <cstdlib>

#include "console.h"
#include "fuzz_input.h"
#include "graphics.h"
#include "minefield.h"
#include "settings.h"

namespace {

bool BoardMatchesSettings()
{
    using namespace dinamitorio;
    if (width < 1 || width > MaxWidth || height < 1 || height > MaxHeight) return false;
    int mines = 0;
    for (int c = 0; c < GridSize; ++c)
        for (int r = 0; r < GridSize; ++r) {
            if (!mineGrid[c][r]) continue;
            if (c < 1 || c > width || r < 1 || r > height) return false;
            ++mines;
        }
    return mines == mineCount && mineCount < width * height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace dinamitorio;
    fuzz::RunProgram([&] {
        fuzz::WriteInputFile("Config.dat", data, size);
        cleardevice();
        LoadSettings();
        RandSeed = uint32_t(size);
        LayBoard();
        gameRunning = true;
        ShowMinesLeft();
        if (!BoardMatchesSettings()) std::abort();
    });
    return 0;
}
