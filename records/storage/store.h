// What the server keeps, over one Connection pool: players, challenges, the
// queue of submissions with its leases, the entries of the boards and the
// replay files. Every statement is written once for both databases. Safe to
// use from many threads; each call takes a connection of the pool.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "replay_file.h"

namespace records::storage {

struct Player {
    std::string handle;  // as chosen
    std::string salt, secretHash;
};

struct Challenge {
    std::string id, handleKey, category;
    bool daily = false;
    std::string day;  // UTC date it was issued on, YYYY-MM-DD
    int64_t issuedAt = 0;  // ms since the epoch
    std::string start;  // the start file's bytes
};

enum class SubmissionState { Queued, Verifying, Accepted, Rejected };
const char* StateName(SubmissionState state);

struct Submission {
    std::string id, challengeId, handleKey, replayHash;
    SubmissionState state = SubmissionState::Queued;
    std::string reason;
    int64_t receivedAt = 0;
    int attempts = 0;  // claims by a verifier
    int verdicts = 0;  // verdicts written (1 once done; never more)
    std::string entryId;  // when accepted
};

struct Entry {
    std::string id, submissionId, handleKey, handle, category, day;
    bool daily = false, ranked = false;
    int64_t rankKey = 0;  // less is better
    replay::Result result;
    int64_t issuedAt = 0, acceptedAt = 0;
    std::string replayHash;
    int place = 0;  // on the board it was read from (0: not ranked)
};

// Work a verifier has claimed: the submission, its challenge and the replay's bytes.
struct Claimed {
    Submission submission;
    Challenge challenge;
    std::string replay;
    std::string leaseOwner;
};

class Store {
public:
    // Opens `connections` connections to database (a file, or postgresql://…) and migrates it.
    Store(const std::string& database, int connections);
    ~Store();
    Dialect Kind() const { return dialect_; }

    // The player registered under handleKey (handles compared without case).
    std::optional<Player> FindPlayer(const std::string& handleKey);
    // Registers the player; false when the handle is already taken.
    bool AddPlayer(const std::string& handleKey, const Player& player, int64_t now);

    void AddChallenge(const Challenge& challenge);
    std::optional<Challenge> FindChallenge(const std::string& id);
    // The handle's daily challenge of that day and category, if issued.
    std::optional<Challenge> FindDaily(const std::string& handleKey, const std::string& category, const std::string& day);
    // The start of that day's challenge in category: the one kept, or make()'s kept first.
    std::string DailyStart(const std::string& day, const std::string& category, const std::function<std::string()>& make);

    // True when the challenge has its submission.
    bool ChallengeSubmitted(const std::string& challengeId);
    enum class Queued { Yes, ChallengeUsed, Full };
    // Stores the replay and queues its submission, synced, unless the challenge already
    // has one or the queue (queued and verifying) holds queueMax.
    Queued Submit(const Submission& submission, const std::string& replay, int queueMax);
    std::optional<Submission> FindSubmission(const std::string& id);
    // Submissions queued or being verified.
    int64_t Waiting();

    // Claims the oldest queued submission, or one whose lease ran out, until leaseUntil.
    std::optional<Claimed> Claim(const std::string& owner, int64_t now, int64_t leaseUntil);
    // Writes the verdict while the lease is owner's: an entry (accepted) or a reason.
    // False when the lease was lost (another verifier has it now).
    bool Accept(const Claimed& work, Entry entry, int64_t now);
    bool Reject(const Claimed& work, const std::string& reason, int64_t now);
    // Gives the work back to the queue at once, with no verdict (the verifier failed, not the replay).
    void Release(const Claimed& work);

    // The board: the best ranked entry per handle in category, of one day's daily
    // challenge (day non-empty) or of all time, best first, at most limit.
    std::vector<Entry> Board(const std::string& category, const std::string& day, int limit);
    std::optional<Entry> FindEntry(const std::string& id);
    // The entry's place on the all-time board, were it its handle's best; 0 if not ranked.
    int PlaceOf(const Entry& entry);
    // Removes the handle's own entry and, if no entry is left with it, its replay's serving.
    bool RemoveEntry(const std::string& id, const std::string& handleKey);
    // The bytes of a replay that an entry refers to.
    std::optional<std::string> EntryReplay(const std::string& hash);

private:
    class Lease;
    // Runs work in a transaction on a connection of the pool, again while the fault says it may.
    template <typename F> auto Transaction(F work);
    template <typename F> auto WithConnection(F work);

    Dialect dialect_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace records::storage
