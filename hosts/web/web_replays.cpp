#include "web_replays.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "console.h"
#include "games.h"
#include "json_text.h"
#include "player.h"
#include "recorder.h"
#include "replay_shelf.h"
#include "web_ranked.h"

// The page's side (web/replays.js).
// The game's replay could not be kept (the message in Spanish).
EM_JS(void, web_replay_not_kept, (const char* why), { TriquelReplays.say(UTF8ToString(why)); });
EM_JS(void, web_game_ended, (), { TriquelReplays.gameEnded(); });
EM_ASYNC_JS(void, web_store_replays, (), { await Module.triquelSaveFiles(); });
// The browser's turn (frame_wake.js).
EM_ASYNC_JS(void, web_turn, (), { await TriquelWake.turn(); });
// The score and settings files another tab of the page stored since, into the game directory.
EM_ASYNC_JS(void, web_refresh_saves, (), { await Module.triquelRefreshSaves(); });
// The program takes the page's replays from now on, files up to maxBytes.
EM_JS(void, web_replays_ready, (double maxBytes), { TriquelReplays.ready(maxBytes); });

namespace {

// A game reads its score and settings files as it starts, and its replay keeps them:
// both see what another tab of the page saved until then, as two programs sharing a
// disk see each other's files.
class PageRecorder : public replay::Recorder {
public:
    using Recorder::Recorder;
    void GameStarting(machine::Game game) override
    {
        web_refresh_saves();
        Recorder::GameStarting(game);
    }
};

std::unique_ptr<replay::Recorder> recorder;
std::function<void()> showScreen;
std::string answer;  // what the last exported call gives back
std::string folder;  // the replays' folder in the game directory, whatever the current one

// The result in words, without DescribeResult's heading.
std::string ResultWords(const replay::Result& result)
{
    std::string words = replay::DescribeResult(result).back();
    const std::size_t colon = words.find(": ");
    return colon == std::string::npos ? words : words.substr(colon + 2);
}

// "Bloquerama · Ana · 1234 puntos, 12 líneas, 80 piezas", for the viewer's heading.
std::string Title(const replay::Result& result)
{
    std::string title = games::Name(result.game);
    if (!result.name.empty()) title += " · " + Utf8FromCp437(result.name);
    return title + " · " + ResultWords(result);
}

void Keep(const replay::Replay& played)
{
    showScreen();
    web_game_ended();
    web_turn();  // the screen shown, the replay is written in a turn of its own
    std::string error;
    // A ranked game's replay is kept for good: the page sends it, and again until it arrives.
    // A ranked game ends in a directory of its own, its replay kept in the player's.
    const bool kept = web_ranked::Playing() ? web_ranked::Keep(played, folder, error)
                                            : replay::Keep(played, folder, error);
    if (!kept) web_replay_not_kept(error.c_str());
    // The oldest dropped are gone from the folder too, which the page stores now.
    web_store_replays();
}

}  // namespace

void web_replays::StartRecording(std::function<void()> show, std::function<void(uint64_t)> timeSet)
{
    showScreen = std::move(show);
    folder = (std::filesystem::current_path() / web_replays::Folder).string();
    recorder = std::make_unique<PageRecorder>(Keep);
    web_ranked::Start(recorder.get(), std::move(timeSet));
    web_replays_ready(double(replay::MaxFileBytes));
}

namespace {

// The name to keep a replay brought in under: its own, or the first free one after it;
// a kept replay of the same name is never replaced, unless it is the same replay.
std::string FreeName(const std::string& name, std::string_view bytes)
{
    namespace fs = std::filesystem;
    const fs::path dir = web_replays::Folder;
    const std::string stem = fs::path(name).stem().string();
    fs::path path = dir / name;
    for (int n = 2;; ++n) {
        std::error_code ec;
        if (!fs::exists(path, ec)) break;
        std::ifstream in(path, std::ios::binary);
        const std::string held{std::istreambuf_iterator<char>(in), {}};
        if (held == bytes) break;
        path = dir / (stem + "." + std::to_string(n) + replay::Extension);
    }
    return path.filename().string();
}

}  // namespace

extern "C" {

// The kept replays, newest first, as a JSON array of
// { file, game, name, when, result, forGood }.
EMSCRIPTEN_KEEPALIVE const char* triquel_replays_list()
{
    answer = "[";
    for (const replay::ShelfEntry& e : replay::ListShelf(folder)) {
        if (answer.size() > 1) answer += ',';
        answer += "{\"file\":";
        json_text::AppendString(answer, std::filesystem::path(e.path).filename().string());
        answer += ",\"game\":";
        json_text::AppendString(answer, games::Name(e.claim.game));
        answer += ",\"name\":";
        json_text::AppendString(answer, Utf8FromCp437(e.claim.name));
        answer += ",\"when\":";
        json_text::AppendString(answer, e.when);
        answer += ",\"result\":";
        json_text::AppendString(answer, ResultWords(e.claim));
        answer += e.forGood ? ",\"forGood\":true}" : ",\"forGood\":false}";
    }
    answer += "]";
    return answer.c_str();
}

// A replay brought in from a file or a link, checked: {"file": the name to keep it
// under, for good} when it reads and plays here, else {"error": why, in Spanish}.
// The page writes it (a save from here would wait on the page, which waits on this).
EMSCRIPTEN_KEEPALIVE const char* triquel_replays_check(const char* bytes, int size)
{
    std::string error;
    std::optional<replay::Replay> brought = replay::Decode(std::string_view(bytes, std::size_t(size)), error);
    if (brought && !replay::Playable(*brought, error)) brought.reset();
    if (!brought) {
        answer = "{\"error\":";
        json_text::AppendString(answer, error);
    } else {
        answer = "{\"file\":";
        json_text::AppendString(answer, FreeName(replay::FileNameFor(*brought, true), std::string_view(bytes, std::size_t(size))));
        answer += ",\"title\":";
        json_text::AppendString(answer, Title(brought->claim));
    }
    answer += "}";
    return answer.c_str();
}

}  // extern "C"
