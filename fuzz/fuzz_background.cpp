// Bloquerama's background picture, drawn as the game screen is built.
#include "fuzz_input.h"
#include "game_screen.h"
#include "text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunProgram([&] {
        fuzz::WriteInputFile(FileName(5), data, size);
        bloquerama::DrawGameScreen();
    });
    return 0;
}
