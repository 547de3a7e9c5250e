#include "replay_shelf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console.h"
#include "recorder.h"

namespace replay {

namespace {

namespace fs = std::filesystem;

constexpr const char* ForGoodPrefix = "record_";
constexpr const char* OtherPrefix = "partida_";

// Letters and digits kept, anything else a hyphen: a name safe on every file system.
std::string Plain(const std::string& cp437)
{
    std::string out;
    for (char c : Utf8FromCp437(cp437)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain) out += c;
        else if (!out.empty() && out.back() != '-') out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "anonimo" : out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::string DefaultShelf()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data && *data) base = data;
    else if (const char* home = std::getenv("HOME")) base = fs::path(home) / ".local" / "share";
    else base = ".";
    return (base / "triquel" / "replays").string();
}

std::string BriefResult(const Result& r, Brief brief)
{
    const bool inFileName = brief == Brief::FileName;
    char text[80];
    switch (r.game) {
    case machine::Game::Bloquerama:
        std::snprintf(text, sizeof text, inFileName ? "%dpuntos-%dlineas" : "%d puntos, %d líneas", r.points, r.lines);
        break;
    case machine::Game::Mabo:
        std::snprintf(text, sizeof text, inFileName ? "%dpuntos-nivel%d" : "%d puntos, nivel %d", r.points, r.level);
        break;
    default: {
        const char* outcome = r.outcome == Outcome::Won    ? "ganada"
                              : r.outcome == Outcome::Lost ? "perdida"
                              : inFileName                 ? "sinacabar"
                                                           : "sin acabar";
        if (inFileName)
            std::snprintf(text, sizeof text, "%s-%dx%d-%dminas-%dm%02ds", outcome, r.width, r.height, r.mines,
                          r.minutes, r.seconds);
        else
            std::snprintf(text, sizeof text, "%s %dx%d, %d:%02d", outcome, r.width, r.height, r.minutes, r.seconds);
        break;
    }
    }
    return text;
}

bool KeptForGood(const Replay& replay) { return replay.madeTable || replay.claim.outcome == Outcome::Won; }

std::string FileNameFor(const Replay& replay, bool forGood)
{
    int t[6];
    GameStartTime(replay.start, t);
    char when[40];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d_%02d%02d%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
    std::string name = std::string(forGood ? ForGoodPrefix : OtherPrefix) + when + "_" + GameName(replay.claim.game);
    if (replay.claim.game != machine::Game::Dinamitorio) name += "_" + Plain(replay.claim.name);
    return name + "_" + BriefResult(replay.claim, Brief::FileName) + Extension;
}

bool SaveReplayFile(const std::string& path, const std::string& bytes, std::string& error)
{
    const fs::path target(path);
    SetIOChecking(false);
    IOResult();
    SaveWholeFile(path, target.filename().string() + ".nuevo", bytes.data(), uint32_t(bytes.size()));
    const int code = IOResult();
    SetIOChecking(true);
    if (code == 0) return true;
    error = code == 101 ? "No cabe la repetición en el disco; no se ha guardado (nada más se ha perdido)."
                        : "No se puede guardar la repetición en " + path + " (error " + std::to_string(code) + ").";
    return false;
}

bool Keep(const Replay& replay, const std::string& dir, std::string& error, std::string* keptPath)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    const bool forGood = KeptForGood(replay);
    fs::path path = fs::path(dir) / FileNameFor(replay, forGood);
    // Two games started in the same second keep both.
    const std::string stem = path.stem().string();
    for (int n = 2; fs::exists(path, ec); ++n) path = fs::path(dir) / (stem + "." + std::to_string(n) + Extension);
    if (!SaveReplayFile(path.string(), Encode(replay), error)) return false;
    if (keptPath) *keptPath = path.string();
    std::vector<std::string> others;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (StartsWith(name, OtherPrefix) && e.path().extension() == Extension &&
            !fs::exists(e.path().string() + PendingSuffix, ec))
            others.push_back(e.path().string());
    }
    // Named by their start, so the order of the names is the order of the games.
    std::sort(others.begin(), others.end());
    for (std::size_t i = 0; i + KeptOthers < others.size(); ++i) fs::remove(others[i], ec);
    return true;
}

std::optional<Replay> LoadReplay(const std::string& path, std::string& error)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "No se encuentra el archivo de repetición " + path + ".";
        return std::nullopt;
    }
    if (fs::file_size(path, ec) > MaxFileBytes) {
        error = "El archivo de repetición es demasiado grande.";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    return Decode(bytes, error);
}

std::vector<ShelfEntry> ListShelf(const std::string& dir)
{
    std::vector<ShelfEntry> entries;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != Extension) continue;
        std::string error;
        const std::optional<Replay> replay = LoadReplay(e.path().string(), error);
        if (!replay) continue;
        ShelfEntry entry;
        entry.path = e.path().string();
        entry.claim = replay->claim;
        int t[6];
        GameStartTime(replay->start, t);
        char when[40];
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
        entry.when = when;
        entry.forGood = StartsWith(e.path().filename().string(), ForGoodPrefix);
        entry.pending = fs::exists(entry.path + PendingSuffix, ec);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const ShelfEntry& a, const ShelfEntry& b) {
        return a.when != b.when ? a.when > b.when : a.path > b.path;
    });
    return entries;
}

}  // namespace replay
