// The fractal table, then the silent steps and a few hundred plotted points.
#include "console.h"
#include "fractal.h"
#include "fuzz_input.h"
#include "text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunProgram([&] {
        fuzz::WriteInputFile(FileName(3), data, size);
        LoadFractalTable();
        RestartFractal();
        RandSeed = 0;
        for (int step = 0; step < 400; ++step) PlotFractalPoint();
    });
    return 0;
}
