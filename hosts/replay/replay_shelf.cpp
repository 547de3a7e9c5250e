#include "replay_shelf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console.h"
#include "games.h"
#include "host.h"
#include "recorder.h"
#include "whole_file.h"

namespace replay {

namespace {

namespace fs = std::filesystem;

constexpr const char* ForGoodPrefix = "record_";
constexpr const char* OtherPrefix = "partida_";

// Letters and digits kept (accented letters as their plain letter, Ñ as N), anything
// else a hyphen: a name safe on every file system.
std::string Plain(const std::string& cp437)
{
    // Code page 437's letters from 0x80 to 0xA5, plain; a space for its signs among them.
    static constexpr std::string_view Accented = "CueaaaaceeeiiiAAEaAooouuyOU     aiounN";
    std::string out;
    for (char byte : cp437) {
        const uint8_t b = uint8_t(byte);
        char c = char(b);
        if (b >= 0x80 && b < 0x80 + Accented.size()) c = Accented[b - 0x80];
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
    // The starter's rule for the game directory: a relative XDG_DATA_HOME counts as unset.
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path base;
    if (data && *data == '/') base = data;
    else if (home && *home) base = fs::path(home) / ".local" / "share";
    else return {};
    return (base / "triquel" / "replays").string();
}

bool KeptForGood(const Replay& replay) { return replay.madeTable || replay.claim.outcome == Outcome::Won; }

std::string FileNameFor(const Replay& replay, bool forGood)
{
    int t[6];
    GameStartTime(replay.start, t);
    char when[40];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d_%02d%02d%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
    std::string name = std::string(forGood ? ForGoodPrefix : OtherPrefix) + when + "_" + games::Name(replay.claim.game);
    const games::Entry* game = games::Find(replay.claim.game);
    if (game && game->named) name += "_" + Plain(replay.claim.name);
    return name + "_" + games::Describe(replay.claim, games::Wording::FileName) + Extension;
}

namespace {

// What is kept must play: a replay its own reader refuses is not written at all.
bool ReadsBack(const std::string& bytes, std::string& error)
{
    std::string refused;
    if (Decode(bytes, refused)) return true;
    error = "La repetición no se ha guardado: no se podría leer (" + refused + ")";
    return false;
}

bool Saved(int code, const std::string& path, std::string& error)
{
    if (code == 0) return true;
    error = code == 101 ? "No cabe la repetición en el disco; no se ha guardado (nada más se ha perdido)."
                        : "No se puede guardar la repetición en " + path + " (error " + std::to_string(code) + ").";
    return false;
}

}  // namespace

bool SaveReplayFile(const std::string& path, const std::string& bytes, std::string& error)
{
    if (!ReadsBack(bytes, error)) return false;
    const fs::path target(path);
    SetIOChecking(false);
    IOResult();
    SaveWholeFile(path, target.filename().string() + ".nuevo", bytes.data(), uint32_t(bytes.size()));
    const int code = IOResult();
    SetIOChecking(true);
    return Saved(code, path, error);
}

bool Keep(const Replay& replay, const std::string& dir, std::string& error, std::string* keptPath)
{
    if (dir.empty()) {
        error = "No se guardan las repeticiones: no hay dónde (ni XDG_DATA_HOME absoluto ni HOME).";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    const bool forGood = KeptForGood(replay);
    const fs::path named = fs::path(dir) / FileNameFor(replay, forGood);
    const std::string bytes = Encode(replay);
    if (!ReadsBack(bytes, error)) return false;
    // Written whole under a name of this save's own, then moved to the first free name:
    // two games of the same name kept at once (two programs) keep both. What killed
    // saves left goes first (and what saves of the earlier layout left).
    whole_file::RemoveLeftovers(dir, std::string(Extension) + WritingTail);
    whole_file::RemoveLeftovers(dir, ".guardando.nuevo");
    const std::string stem = named.stem().string();
    fs::path path = named;
    const int code = whole_file::WriteAndPlace(
        (fs::path(dir) / ("." + named.filename().string() + WritingTail)).string(), bytes.data(), bytes.size(),
        [&](const std::string& fresh) {
            for (int n = 2; !whole_file::MoveToFree(fresh, path.string()); ++n) {
                if (errno != EEXIST) return false;
                path = fs::path(dir) / (stem + "." + std::to_string(n) + Extension);
            }
            return true;
        });
    if (!Saved(code, path.string(), error)) return false;
    // A host whose files are not on a disk makes the change lasting.
    if (Host* host = CurrentHost()) host->FileSaved();
    if (keptPath) *keptPath = path.string();
    // The oldest others go first: by when they were kept, not by their names (a game's
    // start clock may be set to any date).
    std::vector<std::pair<fs::file_time_type, std::string>> others;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // One waiting to be sent to a record server is never dropped.
        if (StartsWith(name, OtherPrefix) && e.path().extension() == Extension && e.path() != path &&
            !fs::exists(e.path().string() + PendingSuffix, ec))
            others.emplace_back(e.last_write_time(ec), e.path().string());
    }
    std::sort(others.begin(), others.end());
    const std::size_t keptBefore = forGood ? KeptOthers : KeptOthers - 1;
    for (std::size_t i = 0; i + keptBefore < others.size(); ++i) fs::remove(others[i].second, ec);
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
    // A file still growing is read up to one byte past the bound and no further.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    ssize_t got = 0;
    if (fd >= 0) {
        char chunk[65536];
        while (bytes.size() <= MaxFileBytes && ((got = read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)))
            if (got > 0) bytes.append(chunk, std::size_t(got));
        close(fd);
    }
    if (fd < 0 || got < 0) {
        error = "No se puede leer el archivo de repetición " + path + ".";
        return std::nullopt;
    }
    return Decode(bytes, error);
}

std::vector<ShelfEntry> ListShelf(const std::string& dir, std::string* problem)
{
    std::vector<ShelfEntry> entries;
    std::error_code ec;
    int unread = 0;
    std::string firstError;
    if (problem) problem->clear();
    if (dir.empty()) {
        if (problem) *problem = "No hay carpeta de repeticiones (ni XDG_DATA_HOME absoluto ni HOME).";
        return entries;
    }
    fs::directory_iterator listing(dir, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && problem)
        *problem = "No se puede leer la carpeta de repeticiones " + dir + ".";
    for (const fs::directory_entry& e : listing) {
        if (e.path().extension() != Extension) continue;
        std::string error;
        const std::optional<Replay> replay = LoadReplay(e.path().string(), error);
        if (!replay) {
            if (++unread == 1) firstError = error;
            continue;
        }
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
    if (unread > 0 && problem)
        *problem = unread == 1 ? firstError : std::to_string(unread) + " repeticiones no se pueden leer; la primera: " + firstError;
    std::sort(entries.begin(), entries.end(), [](const ShelfEntry& a, const ShelfEntry& b) {
        return a.when != b.when ? a.when > b.when : a.path > b.path;
    });
    return entries;
}

}  // namespace replay
