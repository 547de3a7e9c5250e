// What a ranked game is ranked among: the game and, for Dinamitorio, the
// board (width, height, mines), for Mabo the answer to its processor question.
// Each category has a stable text key, the one the database keeps.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_tap.h"

namespace records::verify {

struct Category {
    machine::Game game = machine::Game::None;
    int width = 0, height = 0, mines = 0;  // Dinamitorio's board; 0 for the other games
    int processor = 0;                     // Mabo's answer: 2, 3 or 4; 0 for the other games
    bool operator==(const Category&) const = default;
};

// "bloquerama", "mabo", "dinamitorio" for a game (empty for None).
std::string GameKey(machine::Game game);
// The game a key or a name names, in any case ("Mabo", "mabo"); None when no game.
machine::Game GameFromKey(std::string_view key);
// Empty when the game plays these values (Dinamitorio: width 1–23, height 1–22,
// 0 to width × height − 1 mines, at most 999; Mabo: 2, 3 or 4); otherwise why not (Spanish).
std::string CheckCategory(const Category& category);
// The key: "bloquerama", "mabo-3", "dinamitorio-9x9-10".
std::string CategoryKey(const Category& category);
// The category a key names; nothing, with error set (Spanish), when it names none the game plays.
std::optional<Category> CategoryFromKey(std::string_view key, std::string& error);
// The categories a daily challenge is issued for: Bloquerama, Mabo for each answer,
// Dinamitorio on 9 × 9 with 10 mines, 16 × 16 with 40 and the game's own 23 × 22 with 100.
const std::vector<Category>& DailyCategories();

}  // namespace records::verify
