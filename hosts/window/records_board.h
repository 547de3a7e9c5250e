// "Récords de todos": the shared board of a record server as a host screen, in
// the replay list's style. It shows, per category and period (the day's
// challenge or all time), place, name, result and date, the player's own entry
// marked, and turns the player's keys into what the host is to do: load a
// board, watch an entry, start the day's challenge or a ranked game, choose
// the player's handle in a one-line editor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame.h"
#include "key_input.h"
#include "records_api.h"

class RecordsBoard {
public:
    enum class Action { None, Load, Watch, Daily, Ranked, Consented, EditHandle, ChooseHandle, Leave };

    // handle: the player's, empty when none is chosen yet.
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

    // Opens the handle editor on text; then is what the player asked for that needs a
    // handle (Daily or Ranked, from Asked() once one is chosen), or None.
    void EditHandle(const std::string& text, Action then);
    bool Editing() const { return editing_; }
    // The handle typed, which Enter offers as ChooseHandle.
    const std::string& EditedHandle() const { return edited_; }
    // A line in the editor: why the handle is refused (Bad), or a wait (Waiting).
    void SetEditorNote(const std::string& text, Tone tone);
    // The handle the server took: shown as the player's, and the editor closed.
    void HandleChosen(const std::string& handle);
    const std::string& Handle() const { return handle_; }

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
    void DrawEditor();
    Action EditorKey(keys::Named key);
    void EditorTyped(char ch);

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
    bool editing_ = false;
    std::string edited_, editorNote_;
    Tone editorTone_ = Tone::Waiting;
    frame::Picture picture_;
};
