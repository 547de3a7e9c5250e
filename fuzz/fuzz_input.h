// What every fuzz target shares: a scratch game directory, the machine put
// back as at start for each input, and the program's end caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine.h"

namespace fuzz {

// Writes the input under the file's own name in the scratch directory.
void WriteInputFile(const std::string& name, const uint8_t* data, std::size_t size);

// A fresh machine in graphics mode, and afterwards whatever an ended
// program left open given back.
void StartInput();
void EndInput();

// Runs one input's steps. A halt, a runtime error or a wait past the time
// limit ends them, as it would end the program; then giveBack returns what
// the program holds in its own state, which only the system would reclaim.
template <class Steps, class GiveBack>
void RunProgram(Steps steps, GiveBack giveBack)
{
    StartInput();
    try {
        steps();
    } catch (const machine::ProgramEnded&) {
    }
    giveBack();
    EndInput();
}

template <class Steps>
void RunProgram(Steps steps)
{
    RunProgram(steps, [] {});
}

}  // namespace fuzz
