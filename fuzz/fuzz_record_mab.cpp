// Mabo's high scores: read, shown on the title screen and saved back. Each
// entry comes back as it was, with a name length beyond its field cut to it.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_input.h"
#include "mabo_game.h"

namespace {

bool SavedAsRead(const uint8_t* read)
{
    using namespace mabo;
    std::ifstream in(highScoreFileName, std::ios::binary);
    std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (saved.size() != TableBytes) return false;
    for (std::size_t i = 0; i < TableBytes; i += EntryBytes) {
        if (saved[i] != std::min<uint8_t>(read[i], NameLength)) return false;
        if (!std::equal(read + i + 1, read + i + EntryBytes, saved.begin() + long(i) + 1)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace mabo;
    fuzz::RunProgram([&] {
        fuzz::WriteInputFile(highScoreFileName, data, size);
        LoadHighScores();
        DrawHighScoreList();
        SaveHighScores();
        if (!SavedAsRead(data)) std::abort();
    });
    return 0;
}
