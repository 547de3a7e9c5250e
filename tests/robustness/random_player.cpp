#include "random_player.h"

#include "machine.h"

namespace robust {

namespace {

constexpr uint64_t Ms = 1000;
// Long enough for any screen's own waits (the name prompt's five seconds, the intro).
constexpr uint64_t LeaveWithinMicros = 10 * 60 * 1000 * Ms;

Move Key(uint8_t ch) { return {Move::Key, ch, 0, 0, 0, 0, 0, 0}; }
Move Extended(uint8_t scan) { return {Move::Extended, scan, 0, 0, 0, 0, 0, 0}; }
Move Mouse(int x, int y, int buttons) { return {Move::Mouse, 0, x, y, buttons, 0, 0, 0}; }
Move Prompt(uint8_t key) { return {Move::CommandPrompt, key, 0, 0, 0, 0, 0, 0}; }

// Buttons pressed at (x, y) and let go after holdMs, where the mouse has moved to.
Move Press(int x, int y, int buttons, int holdMs, int releaseX, int releaseY)
{
    return {Move::Mouse, 0, x, y, buttons, holdMs, releaseX, releaseY};
}

template <typename T>
const T& Pick(std::mt19937& r, const std::vector<T>& from)
{
    return from[r() % from.size()];
}

// Extended keys whose scan codes, read as characters, start nothing drastic
// (PgDn's scan code is "Q", the command prompt, and is left out).
Move AnyExtendedKey(std::mt19937& r)
{
    static const std::vector<uint8_t> scans = {72, 80, 75, 77, 71, 79, 73, 82, 83, 59, 60, 68, 133, 134};
    return Extended(Pick(r, scans));
}

// A printable character, as a name or a stray key.
Move AnyCharacter(std::mt19937& r)
{
    static const std::string chars = "abcdefghijklmnoprstuvwxyzABCDEFGHIJKLMNOPRSTUVWXYZ0123456789 .-";
    return Key(uint8_t(chars[r() % chars.size()]));
}

// Picks a move by weight: each entry is (weight, maker).
Move Weighted(std::mt19937& r, const std::vector<std::pair<int, std::function<Move(std::mt19937&)>>>& table)
{
    int total = 0;
    for (const auto& [w, make] : table) total += w;
    int pick = int(r() % unsigned(total));
    for (const auto& [w, make] : table) {
        if (pick < w) return make(r);
        pick -= w;
    }
    return table.back().second(r);
}

}  // namespace

void RandomPlayer::StartVisit(uint64_t now, uint64_t visitMicros)
{
    next_ = now + NextGap();
    leaveAt_ = now + visitMicros;
    leaveStep_ = 0;
}

uint64_t RandomPlayer::NextGap() { return (5 + random_() % 300) * Ms; }

void RandomPlayer::Advance(uint64_t now)
{
    if (releasePending_ && now >= releaseAt_) {
        machine::MoveMouse(releaseX_, releaseY_, 0);
        releasePending_ = false;
    }
    if (now < next_ || releasePending_) return;
    if (now >= leaveAt_) {
        if (now - leaveAt_ > LeaveWithinMicros) throw VisitStuck{now};
        Make(style_.leave[leaveStep_++ % style_.leave.size()]);
        next_ = now + 200 * Ms;
        return;
    }
    Make(style_.play(random_));
    next_ = now + NextGap();
}

void RandomPlayer::Make(const Move& move)
{
    ++moves_;
    switch (move.kind) {
    case Move::Key: machine::PressKey(move.code); break;
    case Move::Extended: machine::PressKey(0, move.code); break;
    case Move::Mouse:
        machine::MoveMouse(move.x, move.y, move.buttons);
        if (move.holdMs > 0) {
            releasePending_ = true;
            releaseAt_ = machine::EmulatedMicros() + uint64_t(move.holdMs) * Ms;
            releaseX_ = move.releaseX;
            releaseY_ = move.releaseY;
        }
        break;
    case Move::CommandPrompt:
        // The prompt always gets EXIT and nothing else: what waited before is dropped.
        if (move.code != 0) {
            machine::FlushKeys();
            machine::PressKey(move.code);
        }
        for (char c : std::string("EXIT\r")) machine::PressKey(uint8_t(c));
        break;
    }
}

PlayStyle BloqueramaStyle()
{
    PlayStyle style;
    style.play = [](std::mt19937& r) {
        return Weighted(r, {
                               {30, [](std::mt19937& r) { return Key(uint8_t(Pick(r, std::vector<char>{'j', 'l', 'k', 'J', 'L', 'K'}))); }},
                               {25, [](std::mt19937&) { return Key(' '); }},
                               {3, [](std::mt19937&) { return Key('c'); }},
                               {10, AnyCharacter},
                               {5, [](std::mt19937&) { return Key(13); }},
                               {3, [](std::mt19937&) { return Key(8); }},
                               {4, AnyExtendedKey},
                               {2, [](std::mt19937&) { return Key(27); }},  // the box; mostly answered no
                               {2, [](std::mt19937& r) { return Key(uint8_t(Pick(r, std::vector<char>{'s', 'S', 'n', 'N'}))); }},
                               {1, [](std::mt19937&) { return Prompt('q'); }},
                           });
    };
    // Esc then s leaves the name entry and play; n answers "¿Otra?".
    style.leave = {Key(27), Key('s'), Key('n')};
    return style;
}

PlayStyle MaboStyle()
{
    PlayStyle style;
    style.play = [](std::mt19937& r) {
        return Weighted(r, {
                               {160, [](std::mt19937& r) { return Key(uint8_t(Pick(r, std::vector<char>{'j', 'l', 'k', 'J', 'L', 'K', ' '}))); }},
                               {24, [](std::mt19937& r) { return Key(uint8_t('2' + r() % 3)); }},
                               {12, [](std::mt19937&) { return Key('h'); }},
                               {32, AnyCharacter},
                               {20, [](std::mt19937&) { return Key(13); }},
                               {16, AnyExtendedKey},
                               {4, [](std::mt19937&) { return Prompt('Q'); }},
                           });
    };
    // Esc, which leaves from the title screen and from play, comes only here, so
    // that games go on to their end. The processor question, the intro and the
    // name entry give way to the others.
    style.leave = {Key('3'), Key(13), Key(27)};
    return style;
}

PlayStyle DinamitorioStyle()
{
    PlayStyle style;
    style.play = [](std::mt19937& r) {
        return Weighted(r, {
                               // Moves, and clicks let go where the mouse has got to, anywhere on a board of any size.
                               {20, [](std::mt19937& r) { return Mouse(int(r() % 500), int(r() % 480), 0); }},
                               {40, [](std::mt19937& r) {
                                    static const std::vector<int> buttons = {1, 1, 1, 2, 2, 3};
                                    const int x = int(r() % 480), y = int(r() % 480);
                                    const bool slip = r() % 4 == 0;
                                    return Press(x, y, Pick(r, buttons), int(20 + r() % 400), slip ? x + int(r() % 41) - 20 : x,
                                                 slip ? y + int(r() % 41) - 20 : y);
                                }},
                               // The panel's buttons and the dialog's field and buttons, clicked quickly:
                               // NUEVO deals a new board at every pass while it is held.
                               {10, [](std::mt19937& r) {
                                    static const std::vector<std::pair<int, int>> targets = {
                                        {560, 115}, {560, 392}, {540, 332}, {560, 387}, {560, 362}};
                                    auto [x, y] = Pick(r, targets);
                                    return Press(x, y, 1, int(1 + r() % 15), x, y);
                                }},
                               {1, [](std::mt19937&) { return Press(560, 440, 1, 60, 560, 440); }},  // SALIDA
                               {8, [](std::mt19937& r) { return Key(uint8_t('0' + r() % 10)); }},
                               {4, [](std::mt19937&) { return Key(13); }},
                               {4, AnyCharacter},
                               {3, AnyExtendedKey},
                               {1, [](std::mt19937&) { return Prompt('q'); }},
                           });
    };
    // Enter ends a mine count being typed, Cancelar closes the dialog, SALIDA leaves.
    // EXIT leaves a prompt whose own EXIT a second prompt move dropped: the game
    // may still be saving its board when that move comes.
    style.leave = {Key(13), Press(560, 362, 1, 60, 560, 362), Press(560, 440, 1, 60, 560, 440), Prompt(0)};
    return style;
}

}  // namespace robust
