// Mabo's screen file, drawn as the intro and the play screen draw it.
#include "fuzz_input.h"
#include "mabo_game.h"
#include "text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunProgram([&] {
        fuzz::WriteInputFile(FileName(6), data, size);
        mabo::DrawScreenFile();
    });
    return 0;
}
