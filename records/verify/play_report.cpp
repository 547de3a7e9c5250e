#include "play_report.h"

#include <nlohmann/json.hpp>

#include "machine.h"
#include "mabo_game.h"
#include "minefield.h"
#include "play.h"
#include "player.h"

namespace records::verify {

namespace {

using nlohmann::json;

std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) out += digits[b >> 4], out += digits[b & 15];
    return out;
}

std::optional<std::string> FromHex(const std::string& hex)
{
    if (hex.size() % 2 != 0) return std::nullopt;
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi << 4 | lo);
    }
    return out;
}

// Mabo's answer from the pace it set: 1000, 3000 or 10000 polls a sub-step.
int ProcessorAnswer(int32_t speedBase)
{
    switch (speedBase) {
    case 1000: return 2;
    case 3000: return 3;
    case 10000: return 4;
    default: return 0;
    }
}

// Whether the last game of the visit was over where the play stopped.
bool LastGameOver(machine::Game game)
{
    switch (game) {
    case machine::Game::Bloquerama: return bloquerama::gameOver;
    case machine::Game::Mabo: return mabo::gameOver;
    case machine::Game::Dinamitorio: return !dinamitorio::gameRunning;
    default: return false;
    }
}

}  // namespace

PlayReport PlayAndReport(const replay::Replay& replay)
{
    PlayReport report;
    const uint64_t seededBefore = machine::RandomizeCalls();
    const replay::PlayOutcome outcome = replay::Play(replay);
    report.games = int(machine::RandomizeCalls() - seededBefore);
    report.error = outcome.error;
    if (!report.error.empty()) return report;
    report.result = outcome.result;
    report.ended = outcome.ended;
    report.gameOver = LastGameOver(replay.claim.game);
    report.playedMicros = outcome.playedMicros;
    report.partedAtMicros = outcome.partedAtMicros;
    report.parted = outcome.parted;
    if (replay.claim.game == machine::Game::Mabo) report.processor = ProcessorAnswer(mabo::speedBase);
    return report;
}

std::string ReportToJson(const PlayReport& p)
{
    const replay::Result& r = p.result;
    const json j = {
        {"error", p.error},
        {"outOfMemory", p.outOfMemory},
        {"result",
         {{"game", int(r.game)}, {"name", Hex(r.name)}, {"points", r.points}, {"lines", r.lines},
          {"pieces", r.pieces}, {"level", r.level}, {"width", r.width}, {"height", r.height}, {"mines", r.mines},
          {"minutes", r.minutes}, {"seconds", r.seconds}, {"outcome", int(r.outcome)}}},
        {"ended", p.ended},
        {"gameOver", p.gameOver},
        {"playedMicros", p.playedMicros},
        {"partedAtMicros", p.partedAtMicros},
        {"parted", p.parted},
        {"games", p.games},
        {"processor", p.processor},
        {"cpuMicros", p.cpuMicros},
        {"peakKilobytes", p.peakKilobytes},
    };
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<PlayReport> ReportFromJson(std::string_view text)
{
    try {
        const json j = json::parse(text);
        PlayReport p;
        j.at("error").get_to(p.error);
        j.at("outOfMemory").get_to(p.outOfMemory);
        const json& r = j.at("result");
        const int game = r.at("game").get<int>();
        const int outcome = r.at("outcome").get<int>();
        if (game < 0 || game > 3 || outcome < 0 || outcome > 2) return std::nullopt;
        p.result.game = machine::Game(game);
        p.result.outcome = replay::Outcome(outcome);
        const std::optional<std::string> name = FromHex(r.at("name").get<std::string>());
        if (!name || name->size() > replay::MaxNameBytes) return std::nullopt;
        p.result.name = *name;
        r.at("points").get_to(p.result.points);
        r.at("lines").get_to(p.result.lines);
        r.at("pieces").get_to(p.result.pieces);
        r.at("level").get_to(p.result.level);
        r.at("width").get_to(p.result.width);
        r.at("height").get_to(p.result.height);
        r.at("mines").get_to(p.result.mines);
        r.at("minutes").get_to(p.result.minutes);
        r.at("seconds").get_to(p.result.seconds);
        j.at("ended").get_to(p.ended);
        j.at("gameOver").get_to(p.gameOver);
        j.at("playedMicros").get_to(p.playedMicros);
        j.at("partedAtMicros").get_to(p.partedAtMicros);
        j.at("parted").get_to(p.parted);
        j.at("games").get_to(p.games);
        j.at("processor").get_to(p.processor);
        j.at("cpuMicros").get_to(p.cpuMicros);
        j.at("peakKilobytes").get_to(p.peakKilobytes);
        return p;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

}  // namespace records::verify
