/*
 * Runs the end of a game in two stages: a flickering message over the final board until a key is
 * pressed, then the full record table with the question whether to play again. ShowGameOverScreens
 * controls both and has DrawFullTable print the rows from the shared records, with currentPlace in
 * yellow. The ranking must therefore be settled before it is called. Its result tells the caller
 * whether to start another round.
 */
#include "console.h"
#include "graphics.h"
#include "records.h"

namespace bloquerama {

namespace {

// Counts 8 pixels a character, the cell width of the default font at normal size, so accented text
// must already be in code page 437, one byte a character.
int Width(const std::string& text) { return 8 * int(text.size()); }

std::string TwoDigits(uint16_t value)
{
    std::string text = std::to_string(value);
    // Minute 5 becomes "05", so the clock reads 9:05 and not 9:5.
    return text.size() == 1 ? "0" + text : text;
}

bool IsAnswer(uint8_t ch) { return ch == 's' || ch == 'S' || ch == 'n' || ch == 'N'; }

}  // namespace

bool ShowGameOverScreens()
{
    settextstyle(DefaultFont, HorizDir, 2);
    WantInput(InputKind::AnyKey);
    do {
        setcolor(Random(16));
        outtextxy(291, 455, "Game Over");
        // KeyPressed does not consume the key, and nothing here reads it before the question loop
        // does.
        Delay(100);
    } while (!KeyPressed());

    cleardevice();
    settextjustify(LeftText, TopText);
    setcolor(White);
    settextstyle(GothicFont, HorizDir, 0);
    outtextxy(50, 10, "Tabla de Records");
    settextstyle(DefaultFont, HorizDir, 0);
    DrawFullTable();

    uint8_t answer = 0;
    WantInput(InputKind::Answer, "sn");
    do {
        setcolor(Random(16));
        Delay(100);
        settextstyle(TriplexFont, HorizDir, 0);
        outtextxy(250, 440, Cp437("¿Otra?"));
        if (KeyPressed()) {
            answer = ReadKey();
            // The second code of an extended key is no answer.
            if (answer == 0) ReadKey();
        }
    } while (!IsAnswer(answer));

    if (answer == 'n' || answer == 'N') return false;
    cleardevice();
    return true;
}

void DrawFullTable()
{
    setcolor(White);
    outtextxy(126, 60, "Nombre");
    outtextxy(280, 60, Cp437("Día"));
    outtextxy(388, 60, "Hora");
    outtextxy(436, 60, Cp437("Líneas"));
    outtextxy(497, 60, "Fichas");
    outtextxy(560, 60, "Puntos");
    for (int i = 1; i <= ShownPlaces; ++i) {
        const Record& r = records[i];
        // Place 1 lies at y 93 and place 15 at 415, just above the question at 440.
        int y = 23 * i + 70;
        setcolor(i == currentPlace ? Yellow : White);
        std::string place = std::to_string(i);
        // Text is left-justified, so subtracting the full width makes it end at a fixed x, and
        // half the width centres it: "12" starts at 85 - 16 = 69.
        outtextxy(85 - Width(place), y, place + ".-");
        std::string name = RecordName(r);
        outtextxy(150 - Width(name) / 2, y, name);
        std::string weekday = WeekdayName(r.weekday);
        outtextxy(276 - Width(weekday), y, weekday + ",");
        std::string day = std::to_string(r.day);
        outtextxy(300 - Width(day), y, day + "-");
        std::string month = std::to_string(r.month);
        outtextxy(325 - Width(month), y, month + "-");
        outtextxy(335, y, std::to_string(r.year));
        std::string hour = std::to_string(r.hour);
        outtextxy(402 - Width(hour), y, hour + ":");
        std::string minute = TwoDigits(r.minute);
        outtextxy(426 - Width(minute), y, minute);
        std::string lines = std::to_string(r.lines);
        outtextxy(460 - Width(lines) / 2, y, lines);
        std::string pieces = std::to_string(r.pieces);
        outtextxy(521 - Width(pieces) / 2, y, pieces);
        std::string score = std::to_string(r.score);
        outtextxy(584 - Width(score) / 2, y, score);
    }
}

}  // namespace bloquerama
