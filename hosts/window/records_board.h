// "Récords de todos": the shared board of a record server as a host screen, in
// the replay list's style. It shows, per category and period (the day's
// challenge or all time), place, name, result and date, the player's own entry
// marked, and turns the player's keys into what the host is to do: load a
// board, watch an entry, start the day's challenge or a ranked game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame.h"
#include "key_input.h"
#include "records_api.h"

class RecordsBoard {
public:
    enum class Action { None, Load, Watch, Daily, Ranked, Consented, Leave };

    RecordsBoard(std::string server, std::string handle) : server_(std::move(server)), handle_(std::move(handle)) {}
    // The categories the server offers (its daily ones, per game).
    void SetGames(const std::vector<records::GameCategories>& games);
    // One more category of game (the board the player set), after that game's, unless there.
    void AddCategory(const std::string& game, const records::Category& category);
    void SetBoard(const records::Board& board);
    // A line at the foot: a failure in red, news in green, a wait in white.
    enum class Tone { Bad, Good, Waiting };
    void SetMessage(const std::string& text, Tone tone);
    // Asks, once, whether ranked games may be sent; the answer comes as Consented
    // (and then the Daily or Ranked asked first, from Asked()) or nothing.
    void AskConsent(Action asked);

    Action Key(keys::Named key);
    Action Typed(char ch);
    // A left click: on a row it chooses the entry; on the category's arrows, the period
    // or a key's words at the foot it does what the key does.
    Action Click(int x, int y);

    bool HasCategories() const { return !categories_.empty(); }
    // The category and period shown; the entry chosen.
    const records::Category* Current() const;
    // The day's challenge shown (a category without one shows all time).
    bool Day() const { return day_ && HasDaily(); }
    const records::Entry* Chosen() const;
    Action Asked() const { return asked_; }
    const frame::Picture& Picture();

private:
    struct Row {
        std::string game;
        records::Category category;
        bool daily = true;  // the server has a daily challenge of it
    };
    bool HasDaily() const { return !categories_.empty() && categories_[std::size_t(category_)].daily; }
    void Draw();

    std::string server_, handle_;
    std::vector<Row> categories_;
    int category_ = 0;
    bool day_ = true;
    std::optional<records::Board> board_;
    int selected_ = 0, top_ = 0;
    std::string message_;
    Tone tone_ = Tone::Waiting;
    bool consent_ = false;
    Action asked_ = Action::None;
    frame::Picture picture_;
};
