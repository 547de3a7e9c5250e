// Bloquerama as the launcher's table of games lists it.
#include <cstdio>

#include "bloquerama.h"
#include "console.h"
#include "game_screen.h"
#include "machine.h"
#include "play.h"
#include "records.h"
#include "scoring.h"
#include "well.h"

namespace bloquerama {

namespace {

// The place the last game took in the record table holds its name and figures.
void ReadResult(games::Result& r, const std::string* /*keptAtStart*/)
{
    const Record& record = records[currentPlace];
    r.name = RecordName(record);
    r.points = record.score;
    r.lines = record.lines;
    r.pieces = record.pieces;
}

bool MadeTable(const std::string* keptAtStart, const std::string* keptNow)
{
    return games::ShownPlacesChanged(keptAtStart, keptNow, std::size_t(ShownPlaces) * RecordBytes);
}

// Game Over and the record table's "¿Otra?" read a key: the last piece counted, the
// record in its place, until the next game's name is asked for.
bool AwaitsNext()
{
    const InputKind reads = machine::CurrentInputWants().kind;
    return gameOver && (reads == InputKind::AnyKey || reads == InputKind::Answer);
}

// The cell images a visit stopped part-way never gave back.
void ReleaseHeld()
{
    for (void*& image : cellImages) {
        if (image) FreeMem(image, 0);
        image = nullptr;
    }
}

std::string Describe(const games::Result& r, games::Wording wording)
{
    char text[80];
    switch (wording) {
    case games::Wording::Line:
        std::snprintf(text, sizeof text, "%d puntos, %d líneas, %d piezas", r.points, r.lines, r.pieces);
        break;
    case games::Wording::Shown: std::snprintf(text, sizeof text, "%d puntos, %d líneas", r.points, r.lines); break;
    case games::Wording::FileName: std::snprintf(text, sizeof text, "%dpuntos-%dlineas", r.points, r.lines); break;
    }
    return text;
}

// The plain state kept at module level (image blocks are made afresh by every visit),
// then the panel's texts.
void Carry(games::Carry& c)
{
    c.Plain(colourSet), c.Plain(quitFlag), c.Plain(gameOver), c.Plain(landed), c.Plain(moveCommand);
    c.Plain(fallCounter), c.Plain(fallDelay), c.Plain(dropCount), c.Plain(level), c.Plain(statistics);
    c.Plain(well), c.Plain(piece), c.Plain(nextShape), c.Plain(nextKind), c.Plain(currentPlace);
    for (std::string& text : panelTexts) c.Text(text);
}

}  // namespace

constinit const games::Entry entry = {
    .number = machine::Game::Bloquerama,
    .name = "Bloquerama",
    .menuKey = 'B',
    .named = true,
    .keptFile = "Records.Blq",
    .run = RunBloquerama,
    .readResult = ReadResult,
    .madeTable = MadeTable,
    .boardWon = nullptr,
    .awaitsNext = AwaitsNext,
    .releaseHeld = ReleaseHeld,
    .describe = Describe,
    .carry = Carry,
};

}  // namespace bloquerama
