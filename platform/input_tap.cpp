#include "input_tap.h"

namespace {
machine::InputTap* tap = nullptr;
}

namespace machine {
void SetInputTap(InputTap* t) { tap = t; }
InputTap* CurrentInputTap() { return tap; }
void GameStarting(Game game)
{
    if (tap) tap->GameStarting(game);
}
void GameEnded()
{
    if (tap) tap->GameEnded();
}
void ProgramEnding()
{
    if (tap) tap->ProgramEnding();
}
void CommandEnded()
{
    if (tap) tap->CommandEnded();
}
}  // namespace machine
