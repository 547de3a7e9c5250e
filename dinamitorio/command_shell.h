// Q: out to the command prompt and back to the same board.
#pragma once

namespace dinamitorio {

void RunCommandShell();

}  // namespace dinamitorio
