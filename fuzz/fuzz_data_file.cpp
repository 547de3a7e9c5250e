// The information data file, through the start-up check of the text copies
// it holds (a difference ends the program as a changed file does).
#include "fuzz_input.h"
#include "installation_check.h"
#include "text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunProgram([&] {
        fuzz::WriteInputFile(FileName(2), data, size);
        CheckDataFileTexts();
    });
    return 0;
}
