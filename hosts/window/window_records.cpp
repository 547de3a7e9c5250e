// The window's side of the shared board: the record server chosen, the ranked
// game started at the menu, its submission and verdict, and "Récords de todos".
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "games.h"
#include "key_input.h"
#include "ranked_game.h"
#include "records_board.h"
#include "records_pending.h"
#include "records_player.h"
#include "replay_shelf.h"
#include "sdl_keys.h"
#include "window_host.h"

namespace fs = std::filesystem;

namespace {
// A pending submission is tried again this long after a try that failed (or
// after the server's Retry-After, when longer, up to five minutes).
constexpr uint64_t RetryMicros = 10'000'000;
constexpr uint64_t LongestRetryMicros = 300'000'000;
constexpr uint64_t PollMicros = 1'000'000;
constexpr int PollTries = 120;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where the replays fetched from a board are kept for watching: beside the player's
// own (not in a shared temporary folder, where another user could have put a link).
std::string FetchedPath(const std::string& hash)
{
    std::error_code ec;
    const fs::path dir = fs::path(replay::DefaultShelf()).parent_path() / "tablero";
    fs::create_directories(dir, ec);
    return (dir / (hash.substr(0, 16) + replay::Extension)).string();
}
// The board the player set in Dinamitorio (its Config.dat here), as a category.
std::optional<records::Category> OwnDinamitorioBoard()
{
    const std::string bytes = Slurp("Config.dat");
    if (bytes.size() < 6) return std::nullopt;
    auto field = [&](int i) { return int(uint8_t(bytes[std::size_t(i)])) | int(uint8_t(bytes[std::size_t(i) + 1])) << 8; };
    const int width = field(0), height = field(2), mines = field(4);
    if (width < 1 || width > 23 || height < 1 || height > 22 || mines < 0 || mines >= width * height || mines > 999)
        return std::nullopt;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return records::Category{"dinamitorio-" + size + "-" + std::to_string(mines),
                             "Dinamitorio, " + std::to_string(width) + " × " + std::to_string(height) + ", " +
                                 std::to_string(mines) + " minas (tu tablero)"};
}
}  // namespace

void WindowHost::ChooseRecordsServer(const std::string& fromOption)
{
    const std::string server = fromOption.empty() ? settings_.recordsServer : fromOption;
    if (server.empty()) return;
    // No handle yet (or one the server would refuse): the board's editor asks for one
    // when a ranked game first needs it.
    if (!records::ValidHandle(settings_.recordsHandle)) settings_.recordsHandle.clear();
    std::string error;
    std::optional<std::string> secret = records::LoadOrMakeSecret(records::SecretPath(settingsPath_), error);
    if (!secret) {
        std::fprintf(stderr, "triquel: %s\n", error.c_str());
        Note(error);
        return;
    }
    records_ = std::make_unique<records::Client>(server, settings_.recordsHandle, *secret);
    records_->onAnswer = [] { WindowWait::Wake(); };
    recordsSecret_ = *secret;
    nextPendingTry_ = RealMicros();
}

void WindowHost::UseRankedGame(replay::RankedGame* ranked)
{
    ranked_ = ranked;
    ranked_->onTimeSet = [this](uint64_t now) {
        RestartPaceAt(now);
        wave_ = FreshWave();
        wave_.Skip(now);
        DropSound();
    };
}

void WindowHost::Tell(const std::string& text, bool bad)
{
    std::fprintf(stderr, "triquel: %s\n", text.c_str());
    if (board_) board_->SetMessage(text, bad ? RecordsBoard::Tone::Bad : RecordsBoard::Tone::Good);
    Note(text);
}

void WindowHost::After(uint64_t micros, std::function<void()> action)
{
    timers_.push_back({RealMicros() + micros, std::move(action)});
}

bool WindowHost::RecordsTick()
{
    if (!records_) return false;
    const bool answered = records_->TakeAnswers();
    const uint64_t now = RealMicros();
    for (std::size_t i = 0; i < timers_.size();) {
        if (timers_[i].first > now) {
            ++i;
            continue;
        }
        std::function<void()> action = std::move(timers_[i].second);
        timers_.erase(timers_.begin() + std::ptrdiff_t(i));
        action();
    }
    if (now >= nextPendingTry_ && !records_->Handle().empty()) {
        nextPendingTry_ = now + LongestRetryMicros;
        for (const records::Pending& p : records::ListPending(replay::DefaultShelf(), records_->Server())) SendPending(p);
    }
    title_.SetPractice(ranked_ && ranked_->Practice());
    // The ranked game starts as the player's press of its letter at the menu would.
    if (ranked_ && ranked_->Armed() && !menuKeyPut_ && replay::MenuReadsKeys()) {
        menuKeyPut_ = true;
        keys::PressText(std::string(1, replay::MenuKey(ranked_->ArmedGame())));
    }
    return answered;
}

void WindowHost::ReplayKept(const replay::Replay& played, const std::string& path)
{
    if (!records_ || !ranked_ || !ranked_->Playing()) return;
    // The program ended inside it: no game to rank. A visit gone on to another game ended
    // the ranked game's replay where it stood over.
    if (!played.returned && !ranked_->Practice()) return;
    if (ranked_->Practice()) Tell("Partida para el récord terminada; la siguiente es de práctica y no se guarda.", false);
    const records::Pending pending{path, records_->Server(), ranked_->Tag()};
    if (!records::MarkPending(pending)) {
        Tell("No se puede apuntar la partida para enviarla.", true);
        return;
    }
    SendPending(pending);
}

void WindowHost::SendPending(const records::Pending& p)
{
    if (sending_.count(p.replayPath)) return;
    const std::string bytes = Slurp(p.replayPath);
    if (bytes.empty()) return;
    sending_.insert(p.replayPath);
    records::Request request{"POST", "/api/challenges/" + p.challenge + "/submission", bytes,
                             "application/octet-stream", true};
    records_->Send(request, [this, p](const records::Answer& a) {
        sending_.erase(p.replayPath);
        if (a.failure.empty() && a.status == 202) {
            records::ClearPending(p.replayPath);
            nextPendingTry_ = RealMicros();  // any other waiting goes too
            std::string error;
            std::optional<records::Submission> s = records::ReadSubmission(a, error);
            Tell("Partida enviada; el servidor la está comprobando.", false);
            if (s) After(PollMicros, [this, id = s->id] { PollSubmission(id, PollTries); });
        } else if (a.failure.empty() && a.status == 409 && records::ErrorCode(a) == "challenge_used") {
            records::ClearPending(p.replayPath);  // it had arrived: an answer was lost on the way
            Tell("La partida ya estaba en el servidor.", false);
        } else if (a.failure.empty() && a.status >= 400 && a.status < 500 && a.status != 408 && a.status != 429) {
            // A refusal the same bytes would meet again.
            records::ClearPending(p.replayPath);
            Tell("El servidor no admite la partida: " + records::Sentence(a), true);
        } else {
            // No answer, a busy server or one not understood: the game may or may not have
            // arrived; sent again, a 409 says it had.
            const uint64_t after = std::min(LongestRetryMicros, std::max(RetryMicros, uint64_t(a.retryAfter) * 1'000'000));
            nextPendingTry_ = RealMicros() + after;
            Tell(records::Sentence(a) + " La partida queda guardada y se enviará más tarde.", true);
        }
    });
}

void WindowHost::PollSubmission(const std::string& id, int triesLeft)
{
    records_->Send({"GET", "/api/submissions/" + id, "", "", true}, [this, id, triesLeft](const records::Answer& a) {
        std::string error;
        std::optional<records::Submission> s = records::ReadSubmission(a, error);
        if (s && s->state == "accepted") {
            Tell("Récord aceptado: puesto " + std::to_string(s->place) + " de todos.", false);
            if (board_) boardReload_ = true;
        } else if (s && s->state == "rejected") {
            Tell("Récord rechazado: " + s->reason, true);
        } else if (triesLeft > 1) {
            After(s ? PollMicros : RetryMicros / 3, [this, id, triesLeft] { PollSubmission(id, triesLeft - 1); });
        }
    });
}

void WindowHost::Register(std::function<void()> then)
{
    if (registered_) {
        then();
        return;
    }
    const std::string body = records::PlayerBody(records_->Handle(), recordsSecret_);
    records_->Send({"POST", "/api/players", body, "application/json", true}, [this, then](const records::Answer& a) {
        if (a.failure.empty() && (a.status == 200 || a.status == 201)) {
            registered_ = true;
            then();
        } else {
            Tell(records::Sentence(a), true);
        }
    });
}

void WindowHost::AskChallenge(const std::string& category, bool daily)
{
    if (board_) board_->SetMessage(daily ? "Pidiendo el reto del día…" : "Pidiendo una partida para el récord…",
                                   RecordsBoard::Tone::Waiting);
    Register([this, category, daily] {
        const std::string body = records::ChallengeBody(category, daily);
        records_->Send({"POST", "/api/challenges", body, "application/json", true}, [this](const records::Answer& a) {
            std::string error;
            std::optional<records::Challenge> c = records::ReadChallenge(a, error);
            std::optional<replay::Replay> start;
            if (c) start = replay::Decode(c->start, error);
            if (start && ranked_->Arm(*start, c->id, error)) {
                menuKeyPut_ = false;
                Tell(std::string(c->daily ? "Reto del día" : "Partida para el récord") + " de " +
                         games::Name(start->claim.game) + ": empieza en el menú.",
                     false);
                boardLeave_ = true;
            } else {
                Tell(error.empty() ? records::Sentence(a) : error, true);
            }
        });
    });
}

void WindowHost::OpenHandleEditor(RecordsBoard& board, RecordsBoard::Action then)
{
    // Their submissions go with the handle their challenge was issued to.
    if (ranked_ && (ranked_->Playing() || ranked_->Armed())) {
        board.SetMessage("Termina antes la partida para el récord: es de tu jugador de ahora.",
                         RecordsBoard::Tone::Bad);
        return;
    }
    if (!records_->Handle().empty() && !records::ListPending(replay::DefaultShelf(), records_->Server()).empty()) {
        board.SetMessage("Hay partidas de tu jugador por enviar: cámbialo cuando hayan llegado.",
                         RecordsBoard::Tone::Bad);
        return;
    }
    board.EditHandle(records_->Handle().empty() ? records::DefaultHandle() : records_->Handle(), then);
}

void WindowHost::ChooseHandle(const std::string& handle)
{
    auto refuse = [this](const std::string& text) {
        std::fprintf(stderr, "triquel: %s\n", text.c_str());
        if (board_) board_->SetEditorNote(text, RecordsBoard::Tone::Bad);
    };
    if (!records::ValidHandle(handle)) {
        refuse("El nombre de jugador debe tener de 3 a 20 caracteres: letras sin acento, cifras, «_», «-» o «.».");
        return;
    }
    if (board_) board_->SetEditorNote("Preguntando al servidor por «" + handle + "»…", RecordsBoard::Tone::Waiting);
    records::Request request{"POST", "/api/players", records::PlayerBody(handle, recordsSecret_), "application/json",
                             true,   handle};
    records_->Send(request, [this, handle, refuse](const records::Answer& a) {
        // The editor left (Esc) or holding another handle: the player no longer asks for this one.
        if (!board_ || !board_->Editing() || board_->EditedHandle() != handle) return;
        if (!a.failure.empty() || (a.status != 200 && a.status != 201)) {
            refuse(a.failure.empty() && a.status == 409 ? "Ese nombre de jugador ya es de otra persona: elige otro."
                                                        : records::Sentence(a));
            return;
        }
        const std::string before = settings_.recordsHandle;
        settings_.recordsHandle = handle;
        if (!window_settings::SaveOne(settingsPath_, "records_handle", handle, settings_)) {
            settings_.recordsHandle = before;
            refuse("El servidor admite «" + handle + "», pero no se puede guardar en los ajustes.");
            return;
        }
        records_->SetHandle(handle);
        registered_ = true;
        board_->HandleChosen(handle);
        Tell("Ahora juegas en el tablero como «" + handle + "».", false);
        BoardAction(*board_, board_->Asked());
    });
}

void WindowHost::LoadBoard(RecordsBoard& board)
{
    const records::Category* c = board.Current();
    if (!c) return;
    board.SetMessage("Leyendo el tablero…", RecordsBoard::Tone::Waiting);
    const std::string path = "/api/boards/" + c->key + "?period=" + (board.Day() ? "day" : "all") + "&limit=100";
    records_->Send({"GET", path}, [this, key = c->key](const records::Answer& a) {
        if (!board_ || !board_->Current() || board_->Current()->key != key) return;
        std::string error;
        std::optional<records::Board> b = records::ReadBoard(a, error);
        if (b) {
            board_->SetBoard(*b);
            board_->SetMessage("", RecordsBoard::Tone::Waiting);
        } else {
            board_->SetMessage(error, RecordsBoard::Tone::Bad);
        }
    });
}

bool WindowHost::TakeBoardEvents(RecordsBoard& board)
{
    bool acted = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) wait_.WatchControllers();
        if (pads_.Take(e)) continue;
        RecordsBoard::Action action = RecordsBoard::Action::None;
        int x, y;
        switch (e.type) {
        case SDL_QUIT: Close();
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                if (!e.key.repeat) ToggleFullScreen();
            } else if (e.key.keysym.sym == SDLK_SPACE) {
                action = board.Key(keys::Named::Space);
            } else if (auto key = NamedKey(e.key.keysym.sym)) {
                action = board.Key(*key);
            }
            acted = true;
            break;
        case SDL_TEXTINPUT:
            if (e.text.text[0] != ' ') action = board.Typed(e.text.text[0]);
            acted = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            surface_.ToScreen(e.button.x, e.button.y, x, y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                const records::Entry* before = board.Chosen();
                action = board.Click(x, y);
                if (action == RecordsBoard::Action::None && e.button.clicks >= 2 && board.Chosen() == before &&
                    before && !board.Editing())
                    action = RecordsBoard::Action::Watch;
            }
            acted = true;
            break;
        case SDL_WINDOWEVENT:
            focus_.Take(e.window.event);
            exposed_ = true;
            acted = true;
            break;
        default: break;
        }
        BoardAction(board, action);
    }
    return acted;
}

void WindowHost::BoardAction(RecordsBoard& board, RecordsBoard::Action action)
{
    using Action = RecordsBoard::Action;
    switch (action) {
    case Action::None: break;
    case Action::Leave: boardLeave_ = true; break;
    case Action::Load: LoadBoard(board); break;
    case Action::Consented:
        settings_.recordsConsent = true;
        window_settings::SaveOne(settingsPath_, "records_consent", "1", settings_);
        BoardAction(board, board.Asked());
        break;
    case Action::Daily:
    case Action::Ranked:
        if (!settings_.recordsConsent) {
            board.AskConsent(action);
        } else if (ranked_ && ranked_->Playing()) {
            board.SetMessage("Termina antes la partida para el récord que estás jugando.", RecordsBoard::Tone::Bad);
        } else if (records_->Handle().empty()) {
            OpenHandleEditor(board, action);
        } else if (board.Current()) {
            AskChallenge(board.Current()->key, action == Action::Daily);
        }
        break;
    case Action::EditHandle: OpenHandleEditor(board, Action::None); break;
    case Action::ChooseHandle: ChooseHandle(board.EditedHandle()); break;
    case Action::Watch: {
        const records::Entry* entry = board.Chosen();
        if (!entry) break;
        board.SetMessage("Trayendo la repetición…", RecordsBoard::Tone::Waiting);
        records_->Send({"GET", entry->replayUrl}, [this, hash = entry->replay](const records::Answer& a) {
            std::string error;
            std::optional<std::string> bytes = records::ReadReplay(a, hash, error);
            const std::string path = FetchedPath(hash);
            if (bytes && !replay::SaveReplayFile(path, *bytes, error)) bytes.reset();
            if (!bytes) {
                if (board_) board_->SetMessage(error, RecordsBoard::Tone::Bad);
                return;
            }
            if (board_) board_->SetMessage("", RecordsBoard::Tone::Waiting);
            watchPath_ = path;
        });
        break;
    }
    }
}

void WindowHost::WatchBoard()
{
    if (!records_) return;
    RecordsBoard board(records_->Server(), records_->Handle());
    board_ = &board;
    boardLeave_ = false;
    boardReload_ = false;
    watchPath_.clear();
    DropSound();
    title_.Note("récords de todos: Esc vuelve al juego", RealMicros());
    board.SetMessage("Preguntando al servidor qué juegos tiene…", RecordsBoard::Tone::Waiting);
    records_->Send({"GET", "/api/games"}, [this](const records::Answer& a) {
        if (!board_) return;
        std::string error;
        std::optional<std::vector<records::GameCategories>> games = records::ReadGames(a, error);
        if (!games) {
            board_->SetMessage(error, RecordsBoard::Tone::Bad);
            return;
        }
        board_->SetGames(*games);
        if (std::optional<records::Category> own = OwnDinamitorioBoard()) board_->AddCategory("Dinamitorio", *own);
        LoadBoard(*board_);
    });
    bool changed = true;
    while (!boardLeave_) {
        if (closeAsked_) Close();
        if (wait_.Wait(changed ? 0 : 250)) changed |= TakeBoardEvents(board);
        changed |= RecordsTick();
        if (boardReload_) {
            boardReload_ = false;
            LoadBoard(board);
        }
        if (!watchPath_.empty()) {
            const std::string path = std::move(watchPath_);
            watchPath_.clear();
            std::string whyNot;
            if (!WatchReplays(path, &whyNot)) board.SetMessage(whyNot, RecordsBoard::Tone::Bad);
            title_.Note("récords de todos: Esc vuelve al juego", RealMicros());
            exposed_ = changed = true;
        }
        if (!changed) continue;
        changed = false;
        ShowWhole(board.Picture());
        ShowTitle();
    }
    board_ = nullptr;
    BackToSession();
}
