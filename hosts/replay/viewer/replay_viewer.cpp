#include "replay_viewer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "console.h"
#include "fonts.h"
#include "games.h"
#include "graphics.h"
#include "machine.h"
#include "picture_pen.h"

namespace {

constexpr uint64_t TenSeconds = 10'000'000;
// Real time a frame may spend playing as fast as the machine goes, and at a speed chosen
// (where a loaded machine may need a little longer to keep up with it).
constexpr uint64_t FastBudgetMicros = 12'000, PaceBudgetMicros = 50'000;
constexpr int ListTop = 72, RowHeight = 16, ListRows = 22;
constexpr int BarTop = ScreenHeight - 28;
constexpr uint64_t BarShownMicros = 3'000'000;
// Real time the list may spend playing its replays to learn their results, in all and each;
// those it has no time for show their file's claim, marked as not checked.
constexpr uint64_t ListCheckMicros = 1'500'000, EntryCheckMicros = 500'000;

uint64_t RealMicros()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// The results already learnt, by file, size and time written: a file changed is played again.
std::map<std::string, replay::Result>& PlayedResults()
{
    static std::map<std::string, replay::Result> played;
    return played;
}

std::string FileKey(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto written = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    return path + "|" + std::to_string(size) + "|" + std::to_string((long long)written);
}

using picture_pen::Box;

// Text in code page 437 from UTF-8, in a font and size of the program's own.
void Text(int x, int y, const std::string& utf8, int colour, int font = DefaultFont, int size = 1)
{
    picture_pen::Text(x, y, Cp437(utf8), colour, font, size);
}

std::string Clock(uint64_t micros)
{
    const uint64_t s = micros / 1000000;
    char text[16];
    std::snprintf(text, sizeof text, "%llu:%02llu", (unsigned long long)(s / 60), (unsigned long long)(s % 60));
    return text;
}

void NewPicture(frame::Picture& picture)
{
    picture.width = ScreenWidth;
    picture.height = ScreenHeight;
    picture.pixels.assign(std::size_t(ScreenWidth) * ScreenHeight, Black);
}

}  // namespace

void ReplayViewer::ShowList(const std::string& dir)
{
    dir_ = dir;
    entries_ = replay::ListShelf(dir, &message_);
    played_.assign(entries_.size(), std::nullopt);
    const uint64_t until = RealMicros() + ListCheckMicros;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string key = FileKey(entries_[i].path);
        if (auto known = PlayedResults().find(key); known != PlayedResults().end()) {
            played_[i] = known->second;
            continue;
        }
        const uint64_t now = RealMicros();
        if (now >= until) continue;
        std::string error;
        const std::optional<replay::Replay> replay = replay::LoadReplay(entries_[i].path, error);
        if (replay) played_[i] = engine_->PlayedResult(*replay, std::min(EntryCheckMicros, until - now));
        if (played_[i]) PlayedResults()[key] = *played_[i];
    }
    selected_ = std::clamp(selected_, 0, std::max(0, int(entries_.size()) - 1));
    playing_ = false;
    engine_->Close();
}

bool ReplayViewer::Watch(const std::string& path, bool leaveAfter)
{
    std::string error;
    const std::optional<replay::Replay> replay = replay::LoadReplay(path, error);
    if (!replay || !engine_->Open(*replay, error)) {
        message_ = error;
        return false;
    }
    message_.clear();
    claim_ = replay->claim;
    duration_ = replay->durationMicros;
    position_ = target_ = 0;
    paused_ = false;
    speed_ = 1;
    playing_ = true;
    barUntil_ = realNow_ + BarShownMicros;
    leaveAfter_ = leaveAfter;
    hzNow_ = 0;
    heardFrom_ = 0;
    heard_.clear();
    resync_ = true;
    TakeFromEngine();
    return true;
}

void ReplayViewer::Seek(uint64_t to)
{
    to = std::min(to, duration_);
    // Back means played again from the start, whose speaker is silent until told otherwise.
    if (to < position_) hzNow_ = 0;
    position_ = engine_->SeekTo(to);
    target_ = std::max(position_, to);
    // What sounded on the way is not played; the speaker sounds what it does at the point.
    heard_.clear();
    heardFrom_ = target_;
    resync_ = true;
    TakeFromEngine();
}

void ReplayViewer::TakeFromEngine()
{
    for (const auto& [at, hz] : engine_->TakeSpeakerChanges()) {
        hzNow_ = hz;
        if (Audible() && at >= heardFrom_ && !resync_) heard_.emplace_back(at, hz);
        else resync_ = true;
    }
}

void ReplayViewer::Key(keys::Named key)
{
    using keys::Named;
    barUntil_ = realNow_ + BarShownMicros;
    if (!playing_) {
        const int count = int(entries_.size());
        switch (key) {
        case Named::Up: selected_ = std::max(0, selected_ - 1); break;
        case Named::Down: selected_ = std::min(count - 1, selected_ + 1); break;
        case Named::PageUp: selected_ = std::max(0, selected_ - ListRows); break;
        case Named::PageDown: selected_ = std::min(count - 1, selected_ + ListRows); break;
        case Named::Home: selected_ = 0; break;
        case Named::End: selected_ = count - 1; break;
        case Named::Enter:
            if (count > 0) Watch(entries_[std::size_t(selected_)].path, false);
            break;
        case Named::Escape: done_ = true; break;
        default: break;
        }
        selected_ = std::max(0, selected_);
        return;
    }
    switch (key) {
    case Named::Space: paused_ = !paused_; break;
    case Named::Left: Seek(position_ > TenSeconds ? position_ - TenSeconds : 0); break;
    case Named::Right: Seek(position_ + TenSeconds); break;
    case Named::Home: Seek(0); break;
    case Named::End: Seek(duration_); break;
    case Named::Escape:
        if (leaveAfter_) {
            done_ = true;
        } else {
            ShowList(dir_);
        }
        break;
    default: break;
    }
}

void ReplayViewer::Typed(char ch)
{
    if (!playing_) return;
    barUntil_ = realNow_ + BarShownMicros;
    if (ch == ' ') {
        Key(keys::Named::Space);
    } else if (ch == '1' || ch == '2' || ch == '4' || ch == '8' || ch == '0') {
        speed_ = ch - '0';
        paused_ = false;
    } else if (ch == '.' || ch == 'f' || ch == 'F') {
        // One frame on, paused there.
        paused_ = true;
        position_ = target_ = engine_->RunTo(position_ + machine::FrameMicros, UINT64_MAX);
        TakeFromEngine();
    }
}

void ReplayViewer::Click(int x, int y)
{
    if (playing_) {
        const bool barShown = paused_ || engine_->Ended() || realNow_ < barUntil_;
        barUntil_ = realNow_ + BarShownMicros;
        if (!barShown) return;
        // The bar's track spans the picture's width: any point of the replay.
        if (y >= BarTop && x >= 8 && x <= ScreenWidth - 9)
            Seek(uint64_t(double(x - 8) / double(ScreenWidth - 17) * double(duration_)));
        return;
    }
    const int row = (y - ListTop) / RowHeight;
    if (y >= ListTop && row < ListRows && top_ + row < int(entries_.size())) {
        selected_ = top_ + row;
        Key(keys::Named::Enter);
    }
}

void ReplayViewer::Tick(uint64_t realMicros)
{
    realNow_ += realMicros;
    if (!playing_ || paused_ || engine_->Ended()) return;
    if (speed_ == 0) {
        position_ = target_ = engine_->RunTo(duration_, FastBudgetMicros);
    } else {
        // A budget at every speed: a frame of the window never waits on the play for
        // longer, and shows the picture as far as the play got.
        target_ += realMicros * uint64_t(speed_);
        position_ = engine_->RunTo(target_, PaceBudgetMicros);
    }
    TakeFromEngine();
}

std::vector<std::pair<uint64_t, int>> ReplayViewer::TakeSpeakerChanges()
{
    TakeFromEngine();
    std::vector<std::pair<uint64_t, int>> changes;
    if (!Audible()) return changes;
    if (resync_) changes.emplace_back(std::max(Reached(), heardFrom_), hzNow_);
    resync_ = false;
    for (const auto& change : heard_) changes.push_back(change);
    heard_.clear();
    return changes;
}

std::string ReplayViewer::Status() const
{
    if (!playing_) return "repeticiones guardadas";
    std::string s = "repetición " + Clock(position_) + " / " + Clock(duration_);
    if (paused_) return s + " en pausa";
    return s + (speed_ == 0 ? " lo más rápido" : " ×" + std::to_string(speed_));
}

const frame::Picture& ReplayViewer::Picture()
{
    if (playing_ && engine_->Picture().pixels.size() == std::size_t(ScreenWidth) * ScreenHeight) {
        picture_ = engine_->Picture();
        if (paused_ || engine_->Ended() || realNow_ < barUntil_) DrawBar();
    } else if (playing_) {
        // The text screen is 640 × 400: shown at the top, the bar below it.
        NewPicture(picture_);
        const frame::Picture& text = engine_->Picture();
        std::copy(text.pixels.begin(), text.pixels.end(), picture_.pixels.begin());
        DrawBar();
    } else {
        DrawList();
    }
    return picture_;
}

void ReplayViewer::DrawBar()
{
    picture_pen::Start(picture_);
    Box(0, BarTop, ScreenWidth - 1, ScreenHeight - 1, Black);
    Box(8, BarTop + 4, ScreenWidth - 9, BarTop + 8, DarkGray);
    const int reached = duration_ ? 8 + int(double(position_) / double(duration_) * (ScreenWidth - 17)) : 8;
    Box(8, BarTop + 4, reached, BarTop + 8, LightCyan);
    Box(reached - 1, BarTop + 2, reached + 1, BarTop + 10, White);
    std::string state = paused_ ? "|| pausa" : speed_ == 0 ? "> máx." : "> x" + std::to_string(speed_);
    if (engine_->Ended()) {
        state = "fin";
        // What the play computed, and the file's claim beside it when that differs.
        if (const std::optional<replay::Result> computed = engine_->Computed()) {
            const bool agrees = *computed == claim_;
            std::string said = "La partida da " + games::Describe(*computed, games::Wording::Shown);
            if (!agrees) said += "; el archivo dice " + games::Describe(claim_, games::Wording::Shown);
            Box(0, BarTop - 18, ScreenWidth - 1, BarTop - 1, agrees ? Black : Red);
            Text(8, BarTop - 13, said, agrees ? LightGreen : White);
        }
    }
    Text(8, BarTop + 16, state + "  " + Clock(position_) + " / " + Clock(duration_), Yellow);
    Text(208, BarTop + 16, "Espacio pausa 1 2 4 8 0 . paso \x1b\x1a 10 s Esc", LightGray);
    picture_pen::Stop();
}

void ReplayViewer::DrawList()
{
    NewPicture(picture_);
    picture_pen::Start(picture_);
    Box(0, 0, ScreenWidth - 1, 47, Blue);
    Text(20, 6, "Repeticiones", Yellow, TriplexFont, 3);
    Text(440, listKey_.empty() ? 20 : 12, "F7: verlas de nuevo", LightCyan);
    if (!listKey_.empty()) Text(440, 28, listKey_, LightCyan);
    Text(20, 56, "Fecha                Juego        Nombre       Resultado", LightGray);
    if (entries_.empty() && message_.empty()) Text(20, ListTop + 8, "Aún no hay ninguna repetición guardada.", White);
    top_ = std::clamp(top_, std::max(0, selected_ - ListRows + 1), selected_);
    for (int row = 0; row < ListRows && top_ + row < int(entries_.size()); ++row) {
        const replay::ShelfEntry& e = entries_[std::size_t(top_ + row)];
        const int y = ListTop + row * RowHeight;
        const bool chosen = top_ + row == selected_;
        if (chosen) Box(12, y - 3, ScreenWidth - 13, y + RowHeight - 5, Cyan);
        const std::optional<replay::Result>& played = played_[std::size_t(top_ + row)];
        const bool claimFalse = played && !(*played == e.claim);
        const int colour = chosen ? Black : claimFalse ? LightRed : e.forGood ? Yellow : White;
        char name[16];
        std::snprintf(name, sizeof name, "%-12.12s", Utf8FromCp437(e.claim.name).c_str());
        Text(20, y, e.when.substr(0, 16), colour);
        Text(188, y, games::Name(e.claim.game), colour);
        Text(292, y, Utf8FromCp437(e.claim.name).substr(0, 12), colour);
        // What the play gives, "!" when the file claims otherwise, "?" when not played yet.
        Text(396, y,
             games::Describe(played ? *played : e.claim, games::Wording::Shown) + (e.forGood ? " *" : "") +
                 (claimFalse ? " !" : played ? "" : " ?") + (e.pending ? " (por enviar)" : ""),
             colour);
    }
    Box(0, ScreenHeight - 40, ScreenWidth - 1, ScreenHeight - 1, Blue);
    if (!message_.empty()) Text(20, ScreenHeight - 34, message_, LightRed);
    Text(20, ScreenHeight - 18, "\x18\x19 elegir  Intro ver  Esc volver  * récord  ! su archivo dice otra cosa", White);
    picture_pen::Stop();
}
