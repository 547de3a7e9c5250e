/*
 * Sets up a new game and reads the player's name key by key on the graphics screen.
 * EnterPlayerName returns to the working place, resets the counters, speed and well, and then
 * echoes typed characters until Enter. A confirmed Esc returns early with quitFlag set, which the
 * caller must test before starting play.
 */
#include "console.h"
#include "graphics.h"
#include "key_codes.h"
#include "play.h"
#include "records.h"
#include "scoring.h"
#include "well.h"

namespace bloquerama {

namespace {

const std::string prompt = "Dime Tu Nombre";

// The k-th character of the name (from 1) is centred on 242 + 8k.
void DrawNameCharacter(const std::string& name, std::size_t k, int colour)
{
    setcolor(colour);
    outtextxy(242 + 8 * int(k), 200, name.substr(k - 1, 1));
}

void StartRecord(Record& r)
{
    uint16_t year, month, day, weekday, hour, minute, second, hundredths;
    GetDate(year, month, day, weekday);
    GetTime(hour, minute, second, hundredths);
    r.nameLength = 0;
    r.lines = 0;
    r.pieces = 0;
    r.year = year;
    r.month = month;
    r.day = day;
    r.weekday = weekday;
    r.hour = hour;
    r.minute = minute;
    r.score = 0;
}

}  // namespace

void EnterPlayerName()
{
    Randomize();
    // The previous game's row is still yellow, so it is greyed before currentPlace moves away from
    // it.
    if (currentPlace <= ShownPlaces) DrawSideTableRow(currentPlace, DarkGray);
    currentPlace = Places;
    for (uint8_t& counter : statistics) counter = 0;
    Record& game = records[Places];
    StartRecord(game);
    fallDelay = SlowestFallDelay;
    level = 0;
    // Reads both the current record and level, so they must be reset first.
    ShowPanelFigures(Magenta);
    setcolor(Yellow);
    outtextxy(286, 164, prompt);
    ResetWell();

    std::string name;
    for (;;) {
        constexpr char reads[] = {keys::Enter, keys::Backspace, keys::Esc};
        WantInput(InputKind::Text, {reads, sizeof reads});
        uint8_t ch = ReadKey();
        if (ch == 0) {
            // Swallows the second code of an extended key, which would otherwise be taken as a
            // typed character.
            ReadKey();
        } else if (ch == keys::Esc) {
            if (ConfirmLeave()) {
                quitFlag = true;
                return;
            }
        } else if (ch == keys::Backspace) {
            if (!name.empty()) {
                // Erases by redrawing in black, which needs the character and its position, so it
                // comes before the removal.
                DrawNameCharacter(name, name.size(), Black);
                name.pop_back();
            }
        } else if (ch == keys::Enter) {
            // Enter is ignored while the name is empty.
            if (!name.empty()) break;
        } else if (name.size() < NameLength) {
            name += char(ch);
            DrawNameCharacter(name, name.size(), Yellow);
        }
        // Keeps the record current after each key: ConfirmLeave saves the table on a yes, so a
        // half-typed name is saved in place 16.
        SetRecordName(game, name);
    }
    SetRecordName(game, name);

    setcolor(Black);
    outtextxy(286, 164, prompt);
    for (std::size_t k = 1; k <= name.size(); ++k) DrawNameCharacter(name, k, Black);
}

}  // namespace bloquerama
