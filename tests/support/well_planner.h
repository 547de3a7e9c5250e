// Plans where Bloquerama's pieces go, on the game's own well: each placement is tried
// as the keys would take the piece (a row down, the turns, the side steps, then down
// until it lands) and judged by the well it leaves, looking one piece ahead.
#pragma once

#include <cstring>
#include <string>

#include "well.h"

namespace well_planner {

struct Placement {
    bool possible = false;
    int rows = 0;  // removed by it
    int turns = 0, column = 0, steps = 0, drops = 0;
    int cost = 0;
};

// What a test plays for: a placement removing goalRows rows ends the search; any other
// must remove none and leave a well of cost 0 or more (lower is better).
struct Aim {
    int (*cost)();
    int goalRows = 1;
};

inline int ColumnHeight(int c)
{
    using namespace bloquerama;
    for (int r = TopRow; r >= 1; --r)
        if (well[c][r] != EmptyCell) return r;
    return 0;
}

// The piece of that kind from its spawn to where it lands; the well is left as it was.
inline Placement Try(int kind, int turns, int column, const Aim& aim)
{
    using namespace bloquerama;
    Placement p;
    p.turns = turns;
    p.column = column;
    piece = {SpawnX, SpawnY, SpawnShape(kind), uint8_t(kind)};
    if (PieceHasLanded()) return p;
    MovePieceDown();
    for (int i = 0; i < turns; ++i) {
        const uint16_t turned = TurnedShape(piece.shape);
        if (!PieceFits(turned, 0)) return p;
        TurnPiece(turned);
    }
    while (PieceColumn() != column) {
        const int step = column > PieceColumn() ? 1 : -1;
        if (!PieceFits(piece.shape, step)) return p;
        if (step > 0) MovePieceRight();
        else MovePieceLeft();
        p.steps += step;
    }
    for (; !PieceHasLanded(); ++p.drops) MovePieceDown();
    uint8_t saved[WellColumns][WellRows];
    std::memcpy(saved, well, sizeof well);
    int points = 0;
    LockAndClearRows(p.rows, points);
    p.cost = aim.cost();
    std::memcpy(well, saved, sizeof well);
    p.possible = p.rows >= aim.goalRows || (p.rows == 0 && p.cost >= 0);
    return p;
}

// Puts the piece on the planned well for good, as the game will.
inline void Place(const Placement& p, int kind, const Aim& aim)
{
    Try(kind, p.turns, p.column, aim);
    int rows = 0, points = 0;
    bloquerama::LockAndClearRows(rows, points);
}

// The best placement for this piece, judged by where the next one (0: not known) could go after it.
inline Placement Best(int kind, int nextKind, const Aim& aim)
{
    using namespace bloquerama;
    Placement best;
    for (int turns = 0; turns < 4; ++turns)
        for (int column = 1; column <= 10; ++column) {
            Placement p = Try(kind, turns, column, aim);
            if (!p.possible) continue;
            if (p.rows >= aim.goalRows) return p;
            if (nextKind > 0) {
                uint8_t saved[WellColumns][WellRows];
                std::memcpy(saved, well, sizeof well);
                Place(p, kind, aim);
                const Placement after = Best(nextKind, 0, aim);
                std::memcpy(well, saved, sizeof well);
                p.cost = !after.possible ? p.cost + 100000 : after.rows >= aim.goalRows ? 0 : after.cost;
            }
            if (!best.possible || p.cost < best.cost) best = p;
        }
    return best;
}

// The presses that play it, in order: ' ' down, 'k' a turn, 'l' and 'j' a step right
// and left; last the drops and the press that finds the piece landed.
inline std::string Presses(const Placement& p)
{
    return " " + std::string(std::size_t(p.turns), 'k') +
           std::string(std::size_t(p.steps < 0 ? -p.steps : p.steps), p.steps > 0 ? 'l' : 'j') +
           std::string(std::size_t(p.drops) + 1, ' ');
}

}  // namespace well_planner
