#include "verifier_pool.h"

#include <chrono>
#include <cstdio>

#include "judge.h"
#include "secrets.h"

namespace records {

// While nothing is queued here, how often a verifier looks again for work that
// another server queued or a lease that ran out.
constexpr auto LookAgain = std::chrono::milliseconds(500);
// Plays of one submission whose child failed before it is refused for it.
constexpr int MaxAttempts = 3;

int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool Ranks(const replay::Result& result, int64_t& rankKey)
{
    switch (result.game) {
    case machine::Game::Bloquerama:
    case machine::Game::Mabo:
        rankKey = -int64_t(result.points);
        return true;
    case machine::Game::Dinamitorio:
        rankKey = int64_t(result.minutes) * 60 + result.seconds;
        return result.outcome == replay::Outcome::Won;
    default:
        rankKey = 0;
        return false;
    }
}

VerifierPool::VerifierPool(storage::Store& store, VerifierSettings settings) : store_(store), settings_(std::move(settings))
{
    for (int i = 0; i < settings_.threads; ++i) threads_.emplace_back([this, i] { Work(i); });
}

VerifierPool::~VerifierPool() { Stop(); }

void VerifierPool::Wake()
{
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    wake_.notify_one();
}

void VerifierPool::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void VerifierPool::Work(int index)
{
    uint64_t seen = 0;
    while (!stopping_) {
        std::optional<storage::Claimed> work;
        try {
            const int64_t now = NowMicros();
            // A token of this claim alone: a verdict is written only by the claim that holds the lease.
            work = store_.Claim(RandomHex(16), now, now + settings_.leaseMicros);
            if (work) Verify(*work);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "triquel-records: verificador %d: %s\n", index, e.what());
        }
        if (work) continue;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, LookAgain, [&] { return stopping_ || wakes_ != seen; });
        seen = wakes_;
    }
}

void VerifierPool::Verify(const storage::Claimed& work)
{
    std::string error;
    const std::optional<verify::Category> category = verify::CategoryFromKey(work.challenge.category, error);
    if (!category) {
        store_.Reject(work, error, NowMicros());
        return;
    }
    const verify::Challenge challenge{*category, work.challenge.start, work.challenge.issuedAt};
    const verify::Timing timing{work.submission.receivedAt, settings_.lateAfterMicros};
    const verify::StaticVerdict before = verify::JudgeBeforePlay(challenge, work.replay, timing, settings_.installedSet);
    if (!before.refusal.empty() || !before.replay) {
        store_.Reject(work, before.refusal.empty() ? "La partida no se puede leer." : before.refusal, NowMicros());
        return;
    }
    const verify::PlayReport played =
        verify::PlayConfined(work.replay, before.replay->durationMicros, settings_.confinement, settings_.limits);
    // A child that did not play to the end may have been killed from outside or failed for
    // want of memory on a loaded machine: the work goes back to the queue, and only a
    // replay that fails so every time is refused. One stopped by its own limit is refused now.
    if (!played.error.empty() && !played.pastLimit && work.submission.attempts < MaxAttempts) {
        std::fprintf(stderr, "triquel-records: el envío %s vuelve a la cola (intento %d): %s\n",
                     work.submission.id.c_str(), work.submission.attempts, played.error.c_str());
        store_.Release(work);
        return;
    }
    const verify::Verdict verdict = verify::JudgeAfterPlay(challenge, *before.replay, played);
    const int64_t now = NowMicros();
    if (!verdict.accepted) {
        store_.Reject(work, verdict.refusal, now);
        return;
    }
    // The result stored is always the server's own; a file that claims another was edited.
    if (!verdict.claimDiffers.empty()) {
        store_.Reject(work, "El resultado que declara la partida no es el que dio al jugarla el servidor (" +
                                verdict.claimDiffers + ").", now);
        return;
    }
    storage::Entry entry;
    entry.id = RandomHex(16);
    entry.submissionId = work.submission.id;
    entry.handleKey = work.submission.handleKey;
    entry.category = work.challenge.category;
    entry.day = work.challenge.day;
    entry.daily = work.challenge.daily;
    entry.ranked = Ranks(verdict.result, entry.rankKey);
    entry.result = verdict.result;
    entry.issuedAt = work.challenge.issuedAt;
    entry.acceptedAt = now;
    entry.replayHash = work.submission.replayHash;
    if (const auto player = store_.FindPlayer(entry.handleKey)) entry.handle = player->handle;
    store_.Accept(work, entry, now);
}

}  // namespace records
