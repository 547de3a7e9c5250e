// Bloquerama's record table: read, drawn beside the well and in full, saved
// back unchanged, then the working place climbing through the table.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_input.h"
#include "graphics.h"
#include "records.h"
#include "scoring.h"

namespace {

std::vector<uint8_t> ReadWhole(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace bloquerama;
    fuzz::RunProgram([&] {
        fuzz::WriteInputFile(RecordFileName, data, size);
        LoadRecordTable();
        settextjustify(CenterText, TopText);
        settextstyle(DefaultFont, HorizDir, 0);
        DrawSideTable();
        DrawFullTable();
        // Whatever was read is written back byte for byte.
        SaveRecordTable();
        std::vector<uint8_t> saved = ReadWhole(RecordFileName);
        if (saved.size() != TableBytes || std::memcmp(saved.data(), data, TableBytes) != 0) std::abort();
        ReRankCurrentRecord();
        ShowPanelFigures(Magenta);
        DrawSideTable();
    });
    return 0;
}
