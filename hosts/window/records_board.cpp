#include "records_board.h"

#include <algorithm>
#include <cstdlib>

#include "console.h"
#include "fonts.h"
#include "graphics.h"
#include "machine.h"
#include "picture_pen.h"
#include "records_player.h"

namespace {

constexpr int ListTop = 96, RowHeight = 16, ListRows = 20;
constexpr std::size_t LongestHandle = 20;
// The server's rule for a handle, as the editor tells it.
constexpr const char* HandleRule = "De 3 a 20 letras sin acento, cifras, «_», «-» o «.».";

using picture_pen::Box;

// Text in code page 437 from UTF-8, cut to at most columns characters.
void Text(int x, int y, const std::string& utf8, int colour, int font = DefaultFont, int size = 1, std::size_t columns = 78)
{
    // The server's names write a board as "9 × 9": code page 437 has no ×.
    std::string plain = utf8;
    for (std::size_t at; (at = plain.find("\u00d7")) != std::string::npos;) plain.replace(at, 2, "x");
    std::string text = Cp437(plain);
    if (text.size() > columns) text.resize(columns);
    picture_pen::Text(x, y, text, colour, font, size);
}

bool SameHandle(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "2027-01-04T20:41:35Z" as "2027-01-04 20:41".
std::string Shown(const std::string& when)
{
    std::string s = when.substr(0, 16);
    if (s.size() > 10 && s[10] == 'T') s[10] = ' ';
    return s;
}

}  // namespace

void RecordsBoard::SetGames(const std::vector<records::GameCategories>& games)
{
    categories_.clear();
    for (const records::GameCategories& g : games)
        for (const records::Category& c : g.daily) categories_.push_back({g.name, c, true});
    category_ = std::clamp(category_, 0, std::max(0, int(categories_.size()) - 1));
}

void RecordsBoard::AddCategory(const std::string& game, const records::Category& category)
{
    auto at = categories_.end();
    for (auto it = categories_.begin(); it != categories_.end(); ++it) {
        if (it->category.key == category.key) return;
        if (it->game == game) at = it + 1;
    }
    categories_.insert(at, {game, category, false});
}

void RecordsBoard::SetBoard(const records::Board& board)
{
    board_ = board;
    selected_ = 0;
    top_ = 0;
    for (std::size_t i = 0; i < board.entries.size(); ++i)
        if (SameHandle(board.entries[i].handle, handle_)) selected_ = int(i);
}

void RecordsBoard::SetMessage(const std::string& text, Tone tone)
{
    message_ = text;
    tone_ = tone;
}

void RecordsBoard::AskConsent(Action asked)
{
    consent_ = true;
    asked_ = asked;
}

const records::Category* RecordsBoard::Current() const
{
    return categories_.empty() ? nullptr : &categories_[std::size_t(category_)].category;
}

const records::Entry* RecordsBoard::Chosen() const
{
    if (!board_ || board_->entries.empty()) return nullptr;
    return &board_->entries[std::size_t(std::clamp(selected_, 0, int(board_->entries.size()) - 1))];
}

RecordsBoard::Action RecordsBoard::Key(keys::Named key)
{
    using keys::Named;
    if (editing_) return EditorKey(key);
    if (consent_) {
        if (key == Named::Escape) consent_ = false;
        return Action::None;
    }
    const int count = board_ ? int(board_->entries.size()) : 0;
    const int categories = int(categories_.size());
    switch (key) {
    case Named::Escape: return Action::Leave;
    case Named::Left:
    case Named::Right:
        if (categories == 0) return Action::None;
        category_ = (category_ + (key == Named::Left ? categories - 1 : 1)) % categories;
        board_.reset();
        return Action::Load;
    case Named::Space:
        if (!HasDaily()) return Action::None;
        day_ = !day_;
        board_.reset();
        return Action::Load;
    case Named::Up: selected_ = std::max(0, selected_ - 1); break;
    case Named::Down: selected_ = std::max(0, std::min(count - 1, selected_ + 1)); break;
    case Named::PageUp: selected_ = std::max(0, selected_ - ListRows); break;
    case Named::PageDown: selected_ = std::max(0, std::min(count - 1, selected_ + ListRows)); break;
    case Named::Home: selected_ = 0; break;
    case Named::End: selected_ = std::max(0, count - 1); break;
    case Named::Enter: return Chosen() ? Action::Watch : Action::None;
    default: break;
    }
    return Action::None;
}

RecordsBoard::Action RecordsBoard::Typed(char ch)
{
    if (editing_) {
        EditorTyped(ch);
        return Action::None;
    }
    const char c = char(std::tolower(static_cast<unsigned char>(ch)));
    if (consent_) {
        if (c == 's') {
            consent_ = false;
            return Action::Consented;
        }
        if (c == 'n') consent_ = false;
        return Action::None;
    }
    if (c == ' ') return Key(keys::Named::Space);
    if (c == 'j') return Action::EditHandle;
    if (!Current()) return Action::None;
    if (c == 'r' && !HasDaily()) {
        SetMessage("Este tablero no tiene reto del día: P juega una partida para el récord.", Tone::Bad);
        return Action::None;
    }
    if (c == 'r') return Action::Daily;
    if (c == 'p') return Action::Ranked;
    return Action::None;
}

RecordsBoard::Action RecordsBoard::Click(int x, int y)
{
    auto within = [&](int x1, int y1, int x2, int y2) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; };
    if (editing_) {
        if (within(76, 282, 188, 298)) return Key(keys::Named::Enter);    // "Intro guardar"
        if (within(204, 282, 300, 298)) return Key(keys::Named::Escape);  // "Esc dejarlo"
        return Action::None;
    }
    if (consent_) {
        if (within(180, 278, 220, 294)) return Typed('s');  // "S sí"
        if (within(236, 278, 276, 294)) return Typed('n');  // "N no"
        return Action::None;
    }
    const int nameEnd = Current() ? 20 + 8 * (int(Cp437(Current()->name).size()) + 3) : 0;  // after the →
    if (within(12, 50, 36, 68)) return Key(keys::Named::Left);
    if (Current() && within(nameEnd - 12, 50, nameEnd + 4, 68)) return Key(keys::Named::Right);
    if (within(412, 50, ScreenWidth - 13, 68)) return Key(keys::Named::Space);
    const int foot = ScreenHeight - 24;
    if (within(12, foot, 140, foot + 14)) return Typed('r');
    if (within(148, foot, 356, foot + 14)) return Typed('p');
    if (within(364, foot, 452, foot + 14)) return Typed('j');
    if (within(460, foot, 556, foot + 14)) return Key(keys::Named::Escape);
    if (!board_ || x < 12 || x > ScreenWidth - 13 || y < ListTop - 3 || y >= ListTop - 3 + ListRows * RowHeight)
        return Action::None;
    const int row = (y - ListTop + 3) / RowHeight;
    if (top_ + row < int(board_->entries.size())) selected_ = top_ + row;
    return Action::None;
}

const frame::Picture& RecordsBoard::Picture()
{
    Draw();
    return picture_;
}

void RecordsBoard::Draw()
{
    picture_.width = ScreenWidth;
    picture_.height = ScreenHeight;
    picture_.pixels.assign(std::size_t(ScreenWidth) * ScreenHeight, Black);
    picture_pen::Start(picture_);
    Box(0, 0, ScreenWidth - 1, 47, Blue);
    Text(20, 6, "Récords de todos", Yellow, TriplexFont, 3);
    Text(400, 8, server_, LightCyan, DefaultFont, 1, 29);
    Text(400, 24, "jugador: " + (handle_.empty() ? "ninguno (J)" : handle_), LightCyan, DefaultFont, 1, 29);
    if (const records::Category* c = Current()) {
        Text(20, 56, "\x1b " + c->name + " \x1a", White);
        const std::string period = Day() ? "Reto del día" + (board_ && !board_->date.empty() ? " " + board_->date : "")
                                        : "De siempre";
        Text(420, 56, period, LightGreen);
    }
    Text(20, 78, "Puesto Nombre       Jugador      Resultado              Fecha", LightGray);
    if (board_ && board_->entries.empty())
        Text(20, ListTop + 8, Day() ? "Nadie ha jugado aún el reto de hoy." : "Aún no hay ninguna partida en este tablero.",
             White);
    if (board_) {
        top_ = std::clamp(top_, std::max(0, selected_ - ListRows + 1), selected_);
        for (int row = 0; row < ListRows && top_ + row < int(board_->entries.size()); ++row) {
            const records::Entry& e = board_->entries[std::size_t(top_ + row)];
            const int y = ListTop + row * RowHeight;
            const bool chosen = top_ + row == selected_;
            const bool own = SameHandle(e.handle, handle_);
            if (chosen) Box(12, y - 3, ScreenWidth - 13, y + RowHeight - 5, Cyan);
            const int colour = chosen ? Black : own ? Yellow : White;
            Text(20, y, std::to_string(e.place) + ".", colour);
            Text(76, y, e.name, colour, DefaultFont, 1, 12);
            Text(180, y, e.handle, colour, DefaultFont, 1, 12);
            Text(284, y, e.summary, colour, DefaultFont, 1, 22);
            Text(468, y, Shown(e.playedAt), colour);
            if (own) Text(604, y, "\x11", colour);
        }
    }
    Box(0, ScreenHeight - 60, ScreenWidth - 1, ScreenHeight - 1, Blue);
    const int toneColour = tone_ == Tone::Bad ? LightRed : tone_ == Tone::Good ? LightGreen : White;
    if (!message_.empty()) Text(20, ScreenHeight - 54, message_, toneColour);
    Text(20, ScreenHeight - 36, "\x1b\x1a juego   Espacio hoy o de siempre   \x18\x19 elegir   Intro ver", White);
    Text(20, ScreenHeight - 20, "R reto del día   P partida para el récord   J jugador   Esc volver   \x11 tuyo",
         White);
    if (consent_) {
        Box(60, 150, 579, 310, DarkGray);
        Box(64, 154, 575, 306, Blue);
        Text(80, 166, "Partidas para el récord", Yellow, TriplexFont, 2);
        Text(80, 206, "Al terminar cada una se envía a", White);
        Text(80, 222, server_, LightCyan, DefaultFont, 1, 60);
        Text(80, 238, "su repetición y tu jugador (" + handle_ + "). Nada más:", White);
        Text(80, 254, "ni tus récords ni tus otras partidas.", White);
        Text(80, 282, "¿De acuerdo? S sí   N no", Yellow);
    }
    if (editing_) DrawEditor();
    picture_pen::Stop();
}

void RecordsBoard::EditHandle(const std::string& text, Action then)
{
    editing_ = true;
    consent_ = false;
    edited_.clear();
    for (char c : text)
        if (records::HandleCharacter(c) && edited_.size() < LongestHandle) edited_ += c;
    editorNote_.clear();
    editorTone_ = Tone::Waiting;
    asked_ = then;
}

void RecordsBoard::SetEditorNote(const std::string& text, Tone tone)
{
    editorNote_ = text;
    editorTone_ = tone;
}

void RecordsBoard::HandleChosen(const std::string& handle)
{
    handle_ = handle;
    editing_ = false;
    if (board_) SetBoard(*board_);  // the player's own entry marked and chosen
}

RecordsBoard::Action RecordsBoard::EditorKey(keys::Named key)
{
    using keys::Named;
    switch (key) {
    case Named::Escape:
        editing_ = false;
        asked_ = Action::None;
        return Action::None;
    case Named::Enter: return Action::ChooseHandle;
    case Named::Backspace:
        if (!edited_.empty()) edited_.pop_back();
        editorNote_.clear();
        return Action::None;
    case Named::Space: EditorTyped(' '); return Action::None;
    default: return Action::None;
    }
}

void RecordsBoard::EditorTyped(char ch)
{
    if (!records::HandleCharacter(ch)) {
        SetEditorNote(HandleRule, Tone::Bad);
    } else if (edited_.size() >= LongestHandle) {
        SetEditorNote("El nombre no puede pasar de 20 caracteres.", Tone::Bad);
    } else {
        edited_ += ch;
        editorNote_.clear();
    }
}

void RecordsBoard::DrawEditor()
{
    Box(60, 150, 579, 310, DarkGray);
    Box(64, 154, 575, 306, Blue);
    Text(80, 166, "Tu jugador", Yellow, TriplexFont, 2);
    Text(80, 202, "El nombre que te ordena en el tablero:", White);
    Box(80, 220, 80 + 8 * int(LongestHandle + 1) + 8, 238, Black);
    Text(84, 225, edited_ + "_", LightCyan);
    // The note: the rule until something is said; a long sentence on two lines.
    const std::string note = editorNote_.empty() ? HandleRule : editorNote_;
    const int colour = editorNote_.empty()         ? LightGray
                       : editorTone_ == Tone::Bad  ? LightRed
                       : editorTone_ == Tone::Good ? LightGreen
                                                   : White;
    const std::string plain = Cp437(note);
    constexpr std::size_t Columns = 60;
    std::size_t cut = plain.size() <= Columns ? plain.size() : plain.rfind(' ', Columns);
    if (cut == std::string::npos || cut == 0) cut = std::min(plain.size(), Columns);
    picture_pen::Text(80, 246, plain.substr(0, cut), colour, DefaultFont, 1);
    if (cut < plain.size()) {
        std::string rest = plain.substr(cut + (plain[cut] == ' ' ? 1 : 0));
        if (rest.size() > Columns) rest.resize(Columns);
        picture_pen::Text(80, 262, rest, colour, DefaultFont, 1);
    }
    Text(80, 286, "Intro guardar   Esc dejarlo", Yellow);
}
