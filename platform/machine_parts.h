// Resets of the machine's parts, for machine::Reset.
#pragma once

namespace machine {
void ResetMouse();
}
