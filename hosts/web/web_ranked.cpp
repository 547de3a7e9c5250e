#include "web_ranked.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "console.h"
#include "games.h"
#include "json_text.h"
#include "page_keys.h"
#include "player.h"
#include "ranked_game.h"
#include "replay_shelf.h"

// The page's side (web/records_client.js).
// The ranked game with challenge tag ended, its replay kept as file (empty: not kept);
// practice when the visit goes on to another game.
EM_JS(void, web_ranked_ended, (const char* file, const char* tag, bool practice), {
    TriquelRecords.rankedEnded(UTF8ToString(file), UTF8ToString(tag), practice);
});

namespace {

std::unique_ptr<replay::RankedGame> ranked;
bool keyPut = false;   // the armed game's menu key is in the machine
std::string answer;    // what the last exported call gives back

const char* OutcomeName(replay::Outcome outcome)
{
    switch (outcome) {
    case replay::Outcome::Won: return "won";
    case replay::Outcome::Lost: return "lost";
    default: return "unfinished";
    }
}

}  // namespace

void web_ranked::Start(replay::Recorder* recorder, std::function<void(uint64_t)> timeSet)
{
    ranked = std::make_unique<replay::RankedGame>(recorder);
    ranked->onTimeSet = std::move(timeSet);
}

void web_ranked::Turn()
{
    if (!ranked || !ranked->Armed() || keyPut || !replay::MenuReadsKeys()) return;
    keyPut = true;
    keys::PressPageKey(std::string(1, replay::MenuKey(ranked->ArmedGame())), false, false);
}

bool web_ranked::Playing() { return ranked && ranked->Playing(); }

bool web_ranked::Keep(const replay::Replay& played, const std::string& folder, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path path = fs::path(folder) / replay::FileNameFor(played, true);
    const std::string stem = path.stem().string();
    for (int n = 2; fs::exists(path, ec); ++n) path = fs::path(folder) / (stem + "." + std::to_string(n) + replay::Extension);
    const bool kept = replay::SaveReplayFile(path.string(), replay::Encode(played), error);
    web_ranked_ended(kept ? path.filename().string().c_str() : "", ranked->Tag().c_str(), ranked->Practice());
    return kept;
}

extern "C" {

// The start a record server issued, for the challenge tag: {"game": its name} once
// armed (the game starts from the menu), else {"error": why, in Spanish}.
EMSCRIPTEN_KEEPALIVE const char* triquel_ranked_arm(const char* bytes, int size, const char* tag)
{
    std::string error;
    std::optional<replay::Replay> start = replay::Decode(std::string_view(bytes, std::size_t(size)), error);
    if (start && !start->events.empty()) {
        error = "La salida del reto trae ya una partida.";
        start.reset();
    }
    if (start && ranked && ranked->Arm(*start, tag, error)) {
        keyPut = false;
        answer = "{\"game\":";
        json_text::AppendString(answer, games::Name(start->claim.game));
    } else {
        answer = "{\"error\":";
        json_text::AppendString(answer, error.empty() ? "No se puede preparar la partida para el récord." : error);
    }
    answer += "}";
    return answer.c_str();
}

// 0 no ranked game, 1 armed (waiting for the menu), 2 playing.
EMSCRIPTEN_KEEPALIVE int triquel_ranked_state()
{
    if (!ranked) return 0;
    return ranked->Playing() ? 2 : ranked->Armed() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void triquel_ranked_disarm()
{
    if (ranked) ranked->Disarm();
}

// What a replay claims, for holding a board's entry against: {"game", "name", the
// result's numbers, "outcome"} or {"error": why, in Spanish}.
EMSCRIPTEN_KEEPALIVE const char* triquel_replay_claim(const char* bytes, int size)
{
    std::string error;
    std::optional<replay::Replay> read = replay::Decode(std::string_view(bytes, std::size_t(size)), error);
    if (read && !replay::Playable(*read, error)) read.reset();
    if (!read) {
        answer = "{\"error\":";
        json_text::AppendString(answer, error);
        answer += "}";
        return answer.c_str();
    }
    const replay::Result& r = read->claim;
    answer = "{\"game\":";
    json_text::AppendString(answer, games::Name(r.game));
    answer += ",\"name\":";
    json_text::AppendString(answer, Utf8FromCp437(r.name));
    const std::pair<const char*, int> numbers[] = {
        {"points", r.points}, {"lines", r.lines}, {"pieces", r.pieces}, {"level", r.level}, {"width", r.width},
        {"height", r.height}, {"mines", r.mines}, {"minutes", r.minutes}, {"seconds", r.seconds}};
    for (const auto& [name, value] : numbers) answer += ",\"" + std::string(name) + "\":" + std::to_string(value);
    answer += ",\"outcome\":\"" + std::string(OutcomeName(r.outcome)) + "\"}";
    return answer.c_str();
}

}  // extern "C"
