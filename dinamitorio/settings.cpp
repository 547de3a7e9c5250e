/*
 * Loads and saves the board's settings as one 6-byte record and runs the dialog that edits the
 * mine count. Loaded values are clamped before a board is laid with them. In the dialog,
 * EnterMineCount writes straight into mineCount and raises settingsChanged. Ok then saves and
 * deals a new board, while Cancelar puts the old count back. The dialog also narrows the mouse
 * range and has to widen it again before play goes on.
 */
#include "settings.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "buttons.h"
#include "console.h"
#include "drawing_kit.h"
#include "game_mouse.h"
#include "graphics.h"
#include "key_codes.h"
#include "minefield.h"
#include "play_screen.h"

namespace dinamitorio {

bool settingsChanged;

namespace {

bool dialogDone;
int16_t enteredValue;
int16_t digitsLeft;

const char* const SettingsName = "Config.dat";
const char* const NewSettingsName = "Config.tmp";
constexpr uint32_t RecordSize = 6;

int16_t GetInt16(const uint8_t* p)
{
    // The low byte comes first: bytes 44 and 1 give 44 + 256 = 300.
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

void PutInt16(uint8_t* p, int16_t value)
{
    p[0] = uint8_t(uint16_t(value) & 0xFF);
    p[1] = uint8_t(uint16_t(value) >> 8);
}

// A file edited by hand may hold anything; each value is brought into the
// range the screen and the grids hold, and the mine count must leave a free
// cell or laying a board would never end.
void BringSettingsIntoRange()
{
    width = std::clamp<int16_t>(width, 1, MaxWidth);
    height = std::clamp<int16_t>(height, 1, MaxHeight);
    // Width and height must already be in range, as the limit is their product less one: 505 mines
    // for 23 × 22, 0 for 1 × 1.
    mineCount = std::clamp<int16_t>(mineCount, 0, int16_t(width * height - 1));
}

}  // namespace

void LoadSettings()
{
    File f;
    Assign(f, SettingsName);
    // Checking is off for Reset alone, so a file that cannot be opened is noticed through IOResult
    // and the defaults are used.
    SetIOChecking(false);
    Reset(f, RecordSize);
    SetIOChecking(true);
    if (IOResult() != 0) {
        width = DefaultWidth;
        height = DefaultHeight;
        mineCount = DefaultMineCount;
        return;
    }
    uint8_t record[RecordSize];
    Seek(f, 0);
    BlockRead(f, record, 1);
    Close(f);
    width = GetInt16(record);
    height = GetInt16(record + 2);
    mineCount = GetInt16(record + 4);
    BringSettingsIntoRange();
}

void SaveSettings()
{
    uint8_t record[RecordSize];
    // The offsets 0, 2 and 4 must match those LoadSettings reads.
    PutInt16(record, width);
    PutInt16(record + 2, height);
    PutInt16(record + 4, mineCount);
    SaveWholeFile(SettingsName, NewSettingsName, record, RecordSize);
}

void EnterMineCount()
{
    HideMouse();
    setfillstyle(SolidFill, LightGray);
    bar(570, 325, 610, 340);
    enteredValue = 0;
    // Also the place of the next digit: 2 for hundreds, 1 for tens, 0 for units. At −1 the number
    // is full and the loop ends without Enter.
    digitsLeft = 2;
    uint8_t ch;
    constexpr char reads[] = {keys::Enter};
    WantInput(InputKind::Digits, {reads, sizeof reads});
    do {
        ch = ReadKey();
        if (ch == 0) {
            ReadKey();  // the scan code of an extended key is no character
        } else if (ch >= '0' && ch <= '9') {
            int16_t power = digitsLeft == 2 ? 100 : digitsLeft == 1 ? 10 : 1;
            enteredValue += int16_t((ch - '0') * power);
            --digitsLeft;
            setcolor(Black);
            settextstyle(DefaultFont, HorizDir, 1);
            // digitsLeft has already been lowered, so the three digits land at x = 572, 580 and
            // 588.
            outtextxy(580 - 8 * digitsLeft, 330, std::string(1, char(ch)));
        }
    } while (ch != keys::Enter && digitsLeft != -1);
    // Digits were weighted as if three would come, so shorter entries are scaled down. Typing 4
    // and 5 gives 450 and then 45; a lone 7 gives 700 and then 7.
    if (digitsLeft == 0) enteredValue /= 10;
    if (digitsLeft == 1) enteredValue /= 100;
    // At least one cell must stay free. A larger number is dropped, leaving mineCount and
    // settingsChanged as they were.
    if (enteredValue < width * height) {
        mineCount = enteredValue;
        settingsChanged = true;
    }
    ShowMouse();
}

namespace {

void DrawDialog()
{
    HideMouse();
    setfillstyle(SolidFill, LightGray);
    bar(498, 280, 622, 409);
    DrawSunkenBevel(500, 280, 620, 405);
    // The dialog's buttons take the bevel's black for their captions.
    for (ButtonName name : {OkButton, CancelButton}) {
        const Button& b = buttons[name];
        DrawRaisedBevel(b.x1, b.y1, b.x2, b.y2);
        DrawInnerShadow(b.x1, b.y1, b.x2, b.y2);
        settextstyle(b.font, HorizDir, b.size);
        outtextxy(b.captionX, b.captionY, b.caption);
    }
    // Holds the pointer on the dialog, out of reach of the other panel buttons, until the full
    // range is set at the end.
    LimitMouse(500, 620, 280, 405);
    ShowMouse();
    setcolor(Black);
    settextstyle(DefaultFont, HorizDir, 1);
    settextjustify(LeftText, TopText);
    outtextxy(510, 290, "Ancho = " + std::to_string(width));
    outtextxy(510, 310, "Alto  = " + std::to_string(height));
    outtextxy(510, 330, "Minas = " + std::to_string(mineCount));
}

}  // namespace

void SettingsDialog()
{
    // Cancelar gives back the count the board in play was laid with, so the
    // win rule keeps matching the board.
    const int16_t countInPlay = mineCount;
    DrawDialog();
    settingsChanged = false;
    dialogDone = false;
    while (!dialogDone) {
        WantInput(InputKind::Mouse);
        ReadMouseState();
        const int16_t x = MouseX();
        const int16_t y = MouseY();
        const bool left = MouseButtons() == 1;
        const bool onMines = Inside(MinesField, x, y);
        const bool onOk = Inside(OkButton, x, y);
        const bool onCancel = Inside(CancelButton, x, y);
        if (onMines && left) EnterMineCount();
        if (onOk && left) {
            HideMouse();
            DrawPressedLook(OkButton);
            WaitLeftUp();
            // Without an accepted count, Ok only closes the dialog and the board in play stays.
            if (settingsChanged) {
                SaveSettings();
                NewGame();
                // Follows NewGame, because laying the board is what sets minesLeft to the new
                // count.
                ShowMinesLeft();
                EraseWinBox();
                ResetClock();
                gameRunning = true;
            }
            ShowMouse();
            dialogDone = true;
        }
        if (onCancel && left) {
            HideMouse();
            DrawPressedLook(CancelButton);
            WaitLeftUp();
            ShowMouse();
            mineCount = countInPlay;
            dialogDone = true;
        }
    }
    // The play loop reads the button's state and would take a press still held here as a click of
    // its own.
    do {
        ReadMouseState();
    } while (MouseButtons() == 1);
    LimitMouse(0, 640, 0, 480);
    HideMouse();
    setfillstyle(SolidFill, LightGray);
    // The dialog lay over the Configuración button, so wiping it removes the button too, and the
    // button is drawn again.
    bar(496, 270, 624, 409);
    DrawConfigButton();
    ShowMouse();
}

}  // namespace dinamitorio
