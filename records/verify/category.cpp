#include "category.h"

#include <cctype>
#include <charconv>

namespace records::verify {

namespace {

// The board the screen and the grids hold, and the three digits the settings dialog takes.
constexpr int MaxWidth = 23, MaxHeight = 22, MaxTypedMines = 999;

// Up to three digits (every value a category holds), taken off the front of text.
bool ReadNumber(std::string_view& text, int& value)
{
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(uint8_t(text[digits]))) ++digits;
    if (digits == 0 || digits > 3) return false;
    std::from_chars(text.data(), text.data() + digits, value);
    text.remove_prefix(digits);
    return true;
}

}  // namespace

std::string GameKey(machine::Game game)
{
    switch (game) {
    case machine::Game::Bloquerama: return "bloquerama";
    case machine::Game::Mabo: return "mabo";
    case machine::Game::Dinamitorio: return "dinamitorio";
    default: return {};
    }
}

machine::Game GameFromKey(std::string_view key)
{
    std::string lower(key);
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    for (machine::Game game : {machine::Game::Bloquerama, machine::Game::Mabo, machine::Game::Dinamitorio})
        if (lower == GameKey(game)) return game;
    return machine::Game::None;
}

std::string CheckCategory(const Category& c)
{
    switch (c.game) {
    case machine::Game::Bloquerama:
        if (c.width || c.height || c.mines || c.processor) return "Bloquerama no tiene tablero ni procesador que elegir.";
        return {};
    case machine::Game::Mabo:
        if (c.width || c.height || c.mines) return "Mabo no tiene tablero que elegir.";
        if (c.processor < 2 || c.processor > 4) return "Mabo solo pregunta por un procesador 80286, 80386 u 80486 (2, 3 o 4).";
        return {};
    case machine::Game::Dinamitorio:
        if (c.processor) return "Dinamitorio no pregunta por el procesador.";
        if (c.width < 1 || c.width > MaxWidth || c.height < 1 || c.height > MaxHeight)
            return "El tablero de Dinamitorio tiene de 1 a 23 columnas y de 1 a 22 filas.";
        if (c.mines < 0 || c.mines >= c.width * c.height || c.mines > MaxTypedMines)
            return "Las minas de Dinamitorio van de 0 a una menos que las casillas del tablero (999 como mucho).";
        return {};
    default: return "Ese juego no existe: los juegos son Bloquerama, Mabo y Dinamitorio.";
    }
}

std::string CategoryKey(const Category& c)
{
    switch (c.game) {
    case machine::Game::Mabo: return "mabo-" + std::to_string(c.processor);
    case machine::Game::Dinamitorio:
        return "dinamitorio-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + std::to_string(c.mines);
    default: return GameKey(c.game);
    }
}

std::optional<Category> CategoryFromKey(std::string_view key, std::string& error)
{
    Category c;
    std::string_view rest = key;
    auto take = [&rest](std::string_view prefix) {
        if (rest.substr(0, prefix.size()) != prefix) return false;
        rest.remove_prefix(prefix.size());
        return true;
    };
    bool read = false;
    if (take("dinamitorio-")) {
        c.game = machine::Game::Dinamitorio;
        read = ReadNumber(rest, c.width) && take("x") && ReadNumber(rest, c.height) && take("-") &&
               ReadNumber(rest, c.mines) && rest.empty();
    } else if (take("mabo-")) {
        c.game = machine::Game::Mabo;
        read = ReadNumber(rest, c.processor) && rest.empty();
    } else if (take("bloquerama")) {
        c.game = machine::Game::Bloquerama;
        read = rest.empty();
    }
    if (!read) {
        error = "Esa categoría no existe: se escribe «bloquerama», «mabo-3» o «dinamitorio-9x9-10».";
        return std::nullopt;
    }
    // A key names one category only: no leading zeros, nothing the game does not play.
    if (CategoryKey(c) != key) {
        error = "Esa categoría no existe: se escribe «bloquerama», «mabo-3» o «dinamitorio-9x9-10».";
        return std::nullopt;
    }
    error = CheckCategory(c);
    if (!error.empty()) return std::nullopt;
    return c;
}

const std::vector<Category>& DailyCategories()
{
    using machine::Game;
    static const std::vector<Category> daily = {
        {Game::Bloquerama, 0, 0, 0, 0},   {Game::Mabo, 0, 0, 0, 2},          {Game::Mabo, 0, 0, 0, 3},
        {Game::Mabo, 0, 0, 0, 4},         {Game::Dinamitorio, 9, 9, 10, 0},  {Game::Dinamitorio, 16, 16, 40, 0},
        {Game::Dinamitorio, 23, 22, 100, 0},
    };
    return daily;
}

}  // namespace records::verify
