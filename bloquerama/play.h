// The visit, the play loop and its keys, the leave box and the shell-out.
#pragma once

#include <cstdint>

namespace bloquerama {

// Move commands decoded from the keyboard.
constexpr int16_t NoMove = 0, TurnMove = 1, DropMove = 3, RightMove = 16, LeftMove = -16;
constexpr uint16_t SlowestFallDelay = 10000;

extern bool quitFlag;
extern bool gameOver;
extern bool landed;
extern int16_t moveCommand;
extern int16_t fallCounter;
extern uint16_t fallDelay;
extern uint8_t dropCount;  // wraps at 256

void StartPiece();
void KeyboardStep();
void FallStep();
int16_t ReadGameKey();
bool ConfirmLeave();
void ShellOut();

}  // namespace bloquerama
