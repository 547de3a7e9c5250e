#include "replay_fork_engine.h"

#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>

#include "player.h"

namespace {

// The shared picture: width, height, then the colour numbers; after them, once the
// play has ended, the result it computed.
constexpr std::size_t PictureBytes = 8 + std::size_t(ScreenWidth) * ScreenHeight;
constexpr int ResultFields = 11;
constexpr std::size_t SharedBytes = PictureBytes + 4 * ResultFields + replay::MaxNameBytes + 1;

void PutResult(uint8_t* at, const replay::Result& r)
{
    const int32_t fields[ResultFields] = {int32_t(r.game), r.points, r.lines,   r.pieces,  r.level, r.width,
                                          r.height,        r.mines,  r.minutes, r.seconds, int32_t(r.outcome)};
    std::memcpy(at, fields, sizeof fields);
    const std::size_t length = std::min(r.name.size(), replay::MaxNameBytes);
    at[sizeof fields] = uint8_t(length);
    std::memcpy(at + sizeof fields + 1, r.name.data(), length);
}

replay::Result TakeResult(const uint8_t* at)
{
    int32_t f[ResultFields];
    std::memcpy(f, at, sizeof f);
    replay::Result r;
    r.game = machine::Game(f[0]);
    r.points = f[1], r.lines = f[2], r.pieces = f[3], r.level = f[4], r.width = f[5], r.height = f[6];
    r.mines = f[7], r.minutes = f[8], r.seconds = f[9];
    r.outcome = replay::Outcome(f[10]);
    r.name.assign(reinterpret_cast<const char*>(at + sizeof f + 1), std::min<std::size_t>(at[sizeof f], replay::MaxNameBytes));
    return r;
}

// How long past its budget an answer is waited for before the frame goes on without it,
// and how long a seek is (the play to it goes on, its picture taken at a later frame).
constexpr uint64_t AnswerSlackMillis = 4;
constexpr uint64_t SeekWaitMicros = 500'000;

struct Command {
    uint64_t to;
    uint64_t budgetMicros;
};
struct Reply {
    uint64_t position;
    uint32_t ended;
    uint32_t speakerChanges;
};

bool ReadAll(int fd, void* data, std::size_t size)
{
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n, size -= std::size_t(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n, size -= std::size_t(n);
    }
    return true;
}

uint64_t RealMicros()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t BudgetEnd(uint64_t budget)
{
    const uint64_t now = RealMicros();
    return budget > UINT64_MAX - now ? UINT64_MAX : now + budget;
}

// The child: plays the replay, and at each point asked for shows the picture and waits for the next.
[[noreturn]] void Child(const replay::Replay& replay, int in, int out, uint8_t* shared)
{
    Command command{};
    if (!ReadAll(in, &command, sizeof command)) _exit(0);
    uint64_t budgetEnds = BudgetEnd(command.budgetMicros);
    std::vector<std::pair<uint64_t, int>> speaker;
    auto answer = [&](uint64_t position, bool ended) {
        frame::Picture picture;
        frame::Compose(picture, false);
        const uint32_t size[2] = {uint32_t(picture.width), uint32_t(picture.height)};
        std::memcpy(shared, size, sizeof size);
        std::memcpy(shared + 8, picture.pixels.data(), picture.pixels.size());
        const Reply reply{position, ended, uint32_t(speaker.size())};
        if (!WriteAll(out, &reply, sizeof reply)) _exit(0);
        for (const auto& change : speaker)
            if (!WriteAll(out, &change, sizeof change)) _exit(0);
        speaker.clear();
    };
    replay::PlayOptions options;
    options.onSpeaker = [&](uint64_t at, int hz) { speaker.emplace_back(at, hz); };
    options.onFrame = [&](uint64_t since) {
        if (since < command.to && RealMicros() < budgetEnds) return;
        answer(since, false);
        if (!ReadAll(in, &command, sizeof command) || command.to < since) _exit(0);
        budgetEnds = BudgetEnd(command.budgetMicros);
    };
    const replay::PlayOutcome outcome = replay::Play(replay, options);
    PutResult(shared + PictureBytes, outcome.result);
    for (;;) {
        answer(outcome.playedMicros, true);
        if (!ReadAll(in, &command, sizeof command)) _exit(0);
    }
}

}  // namespace

bool ForkEngine::Open(const replay::Replay& replay, std::string& error)
{
    Close();
    replay_ = replay;
    if (!replay::Playable(replay, error)) return false;
    void* shared = mmap(nullptr, SharedBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        error = "No hay memoria para ver la repetición.";
        return false;
    }
    shared_ = static_cast<uint8_t*>(shared);
    if (!Spawn()) {
        error = "No se puede poner en marcha la repetición.";
        Close();
        return false;
    }
    Ask(0, 0, UINT64_MAX);  // the first frame, shown at once
    return true;
}

bool ForkEngine::Spawn()
{
    int down[2], up[2];
    if (pipe2(down, O_CLOEXEC) != 0) return false;
    if (pipe2(up, O_CLOEXEC) != 0) {
        close(down[0]), close(down[1]);
        return false;
    }
    // The child's temporary directories go inside one of the engine's own, removed once
    // the child is gone however it ended (it is killed at a seek back and at the end).
    std::error_code ec;
    std::string scratch = (std::filesystem::temp_directory_path(ec) / "triquel-replay-XXXXXX").string();
    if (!mkdtemp(scratch.data())) scratch.clear();
    const pid_t pid = fork();
    if (pid < 0) {
        close(down[0]), close(down[1]), close(up[0]), close(up[1]);
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
        return false;
    }
    if (pid == 0) {
        close(down[1]), close(up[0]);
        if (!scratch.empty()) setenv("TMPDIR", scratch.c_str(), 1);
        Child(replay_, down[0], up[1], shared_);
    }
    scratch_ = scratch;
    close(down[0]), close(up[1]);
    child_ = pid, toChild_ = down[1], fromChild_ = up[0];
    position_ = 0;
    ended_ = false;
    computed_.reset();
    return true;
}

uint64_t ForkEngine::SeekTo(uint64_t to)
{
    // An answer still owed (a seek the child is still playing to) is waited for a while;
    // a child that has not answered by then is replaced, as one is to go back.
    bool owed = false;
    if (asked_) {
        if (Answered(SeekWaitMicros)) TakeAnswer(true);
        else owed = true;
    }
    if (child_ >= 0 && (owed || to < position_)) {
        // The past is played again from the start, headless, by a fresh child.
        const bool wasEnded = ended_;
        EndChild();
        if (!Spawn()) {
            ended_ = wasEnded;
            return position_;
        }
    }
    // The child plays to the point whatever it takes; the frame waits for it only so long,
    // and a later RunTo takes the answer.
    return Ask(to, UINT64_MAX, SeekWaitMicros);
}

uint64_t ForkEngine::RunTo(uint64_t to, uint64_t budgetMicros)
{
    if (budgetMicros == UINT64_MAX) {
        // Asked to reach the point whatever it takes: an answer still owed for an earlier point first.
        if (asked_ && !TakeAnswer(true)) return position_;
        return Ask(to, UINT64_MAX, UINT64_MAX);
    }
    // The child answers once its budget is spent, at the next frame of the play; a frame
    // that takes longer leaves the picture where it was, the answer taken at a later call.
    return Ask(to, budgetMicros, budgetMicros + AnswerSlackMillis * 1000);
}

uint64_t ForkEngine::Ask(uint64_t to, uint64_t budgetMicros, uint64_t waitMicros)
{
    if (child_ < 0 || ended_) return position_;
    if (!asked_) {
        if (to <= position_ && position_ > 0) return position_;
        const Command command{to, budgetMicros};
        if (!WriteAll(toChild_, &command, sizeof command)) {
            ended_ = true;
            return position_;
        }
        asked_ = true;
    }
    if (waitMicros == UINT64_MAX || Answered(waitMicros)) TakeAnswer(false);
    return position_;
}

bool ForkEngine::Answered(uint64_t waitMicros) const
{
    pollfd answer{fromChild_, POLLIN, 0};
    return poll(&answer, 1, int(std::min<uint64_t>(waitMicros / 1000, 60'000))) > 0;
}

bool ForkEngine::TakeAnswer(bool stale)
{
    asked_ = false;
    Reply reply{};
    if (!ReadAll(fromChild_, &reply, sizeof reply)) {
        ended_ = true;
        return false;
    }
    for (uint32_t i = 0; i < reply.speakerChanges; ++i) {
        std::pair<uint64_t, int> change;
        if (!ReadAll(fromChild_, &change, sizeof change)) break;
        speaker_.push_back(change);
    }
    position_ = reply.position;
    ended_ = reply.ended != 0;
    if (ended_) computed_ = TakeResult(shared_ + PictureBytes);
    uint32_t size[2];
    std::memcpy(size, shared_, sizeof size);
    picture_.width = int(size[0]);
    picture_.height = int(size[1]);
    picture_.pixels.assign(shared_ + 8, shared_ + 8 + std::size_t(size[0]) * size[1]);
    return !stale || !ended_;
}

std::vector<std::pair<uint64_t, int>> ForkEngine::TakeSpeakerChanges()
{
    std::vector<std::pair<uint64_t, int>> changes;
    changes.swap(speaker_);
    return changes;
}

void ForkEngine::EndChild()
{
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        close(toChild_), close(fromChild_);
    }
    child_ = -1;
    asked_ = false;
    std::error_code ec;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
    scratch_.clear();
}

void ForkEngine::Close()
{
    EndChild();
    if (shared_) munmap(shared_, SharedBytes);
    shared_ = nullptr;
}

std::optional<replay::Result> ForkEngine::PlayedResult(const replay::Replay& replay, uint64_t budgetMicros)
{
    std::string error;
    if (!replay::Playable(replay, error)) return std::nullopt;
    int up[2];
    if (pipe2(up, O_CLOEXEC) != 0) return std::nullopt;
    std::error_code ec;
    std::string scratch = (std::filesystem::temp_directory_path(ec) / "triquel-replay-XXXXXX").string();
    if (!mkdtemp(scratch.data())) scratch.clear();
    const uint64_t ends = BudgetEnd(budgetMicros);
    const pid_t pid = fork();
    if (pid == 0) {
        close(up[0]);
        if (!scratch.empty()) setenv("TMPDIR", scratch.c_str(), 1);
        replay::PlayOptions options;
        options.onFrame = [ends](uint64_t) {
            if (RealMicros() > ends) _exit(0);
        };
        const replay::PlayOutcome outcome = replay::Play(replay, options);
        uint8_t result[SharedBytes - PictureBytes];
        PutResult(result, outcome.result);
        WriteAll(up[1], result, sizeof result);
        _exit(0);
    }
    close(up[1]);
    std::optional<replay::Result> result;
    if (pid > 0) {
        pollfd answer{up[0], POLLIN, 0};
        const uint64_t now = RealMicros();
        const int waitMs = int(std::min<uint64_t>(ends > now ? (ends - now) / 1000 + AnswerSlackMillis : 0, 60'000));
        uint8_t bytes[SharedBytes - PictureBytes];
        if (poll(&answer, 1, waitMs) > 0 && ReadAll(up[0], bytes, sizeof bytes)) result = TakeResult(bytes);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(up[0]);
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    return result;
}
