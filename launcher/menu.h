// The main menu: its buttons, the click that chooses one, and the drawing
// operations the information box shares.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "games.h"

enum class ClickState { Idle, Pressed, Released };

// The buttons, in the order of their flags: a game's each, in the order of the table of
// games, then Exit and the centre one.
enum MenuButton {
    BloqueramaButton,
    MaboButton,
    DinamitorioButton,
    ExitButton = games::Count,
    CentreButton,
    ButtonCount
};

// The raised 3-pixel frame around the inner rectangle.
void DrawBevelFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Face, frame and caption of a button.
void DrawLabelledButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& caption);
void DrawMainMenu();
// The information box over the menu until a click or a key.
void ViewInformation();
// The menu loop; never returns.
[[noreturn]] void RunMainMenu();

// The click state machine: one reading of the mouse.
void TrackClick(int16_t buttons, int16_t x, int16_t y);
// Back to Idle with every button flag false (the start of a pass and of the program).
void ResetClick();
ClickState CurrentClickState();
bool ButtonFlag(MenuButton button);
