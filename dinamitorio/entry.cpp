// Dinamitorio as the launcher's table of games lists it.
#include <cstdio>

#include "console.h"
#include "dinamitorio.h"
#include "machine.h"
#include "minefield.h"
#include "settings.h"

namespace dinamitorio {

namespace {

bool BoardWon() { return openedCount == int16_t(width * height - mineCount); }

// A board won or lost, on the play screen (not in the settings' dialog, where a new board
// may already be set, nor at the command prompt); NUEVO sets the board going before it deals.
bool AwaitsNext()
{
    const machine::InputWants& reads = machine::CurrentInputWants();
    return !gameRunning && reads.kind == InputKind::Mouse && reads.keys == "q";
}

void ReadResult(games::Result& r, const std::string* /*keptAtStart*/)
{
    r.width = width;
    r.height = height;
    r.mines = mineCount;
    r.minutes = clockMinutes;
    r.seconds = clockSeconds;
    r.outcome = BoardWon() ? games::Outcome::Won : gameRunning ? games::Outcome::Unfinished : games::Outcome::Lost;
}

bool MadeTable(const std::string* /*keptAtStart*/, const std::string* /*keptNow*/) { return BoardWon(); }

std::string Describe(const games::Result& r, games::Wording wording)
{
    const bool inFileName = wording == games::Wording::FileName;
    const char* outcome = r.outcome == games::Outcome::Won    ? "ganada"
                          : r.outcome == games::Outcome::Lost ? "perdida"
                          : inFileName                        ? "sinacabar"
                                                              : "sin acabar";
    char text[120];
    switch (wording) {
    case games::Wording::Line:
        std::snprintf(text, sizeof text, "%s, tablero %d × %d, %d minas, %d:%02d", outcome, r.width, r.height, r.mines,
                      r.minutes, r.seconds);
        break;
    case games::Wording::Shown:
        std::snprintf(text, sizeof text, "%s %dx%d, %d:%02d", outcome, r.width, r.height, r.minutes, r.seconds);
        break;
    case games::Wording::FileName:
        std::snprintf(text, sizeof text, "%s-%dx%d-%dminas-%dm%02ds", outcome, r.width, r.height, r.mines, r.minutes,
                      r.seconds);
        break;
    }
    return text;
}

void Carry(games::Carry& c)
{
    c.Plain(width), c.Plain(height), c.Plain(mineCount), c.Plain(mineGrid), c.Plain(flagGrid), c.Plain(openGrid);
    c.Plain(minesLeft), c.Plain(openedCount), c.Plain(firstMove), c.Plain(gameRunning), c.Plain(clockSeconds);
    c.Plain(clockMinutes), c.Plain(lastSecond), c.Plain(settingsChanged);
}

}  // namespace

constinit const games::Entry entry = {
    .number = machine::Game::Dinamitorio,
    .name = "Dinamitorio",
    .menuKey = 'D',
    .named = false,
    .keptFile = "Config.dat",
    .run = RunDinamitorio,
    .readResult = ReadResult,
    .madeTable = MadeTable,
    .boardWon = BoardWon,
    .awaitsNext = AwaitsNext,
    .releaseHeld = nullptr,
    .describe = Describe,
    .carry = Carry,
};

}  // namespace dinamitorio
