// Bloquerama's cell images: read, then each put in the well as play does.
#include "fuzz_input.h"
#include "game_screen.h"
#include "text_table.h"
#include "well.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace bloquerama;
    fuzz::RunProgram([&] {
        fuzz::WriteInputFile(FileName(4), data, size);
        LoadCellImages();
        for (int image = 0; image < CellImageCount; ++image)
            PutCellImage(CellX(1 + image % 10), CellY(1 + image / 10), image);
    }, [] { ReleaseCellImages(); });
    return 0;
}
