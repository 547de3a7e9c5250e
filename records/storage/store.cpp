#include "store.h"

#include <chrono>
#include <thread>

#include "migrations.h"

namespace records::storage {

const char* StateName(SubmissionState state)
{
    switch (state) {
    case SubmissionState::Queued: return "queued";
    case SubmissionState::Verifying: return "verifying";
    case SubmissionState::Accepted: return "accepted";
    case SubmissionState::Rejected: return "rejected";
    }
    return "queued";
}

namespace {

SubmissionState StateFromName(const std::string& name)
{
    if (name == "verifying") return SubmissionState::Verifying;
    if (name == "accepted") return SubmissionState::Accepted;
    if (name == "rejected") return SubmissionState::Rejected;
    return SubmissionState::Queued;
}

const char* ChallengeColumns = "id, handle_key, category, daily, day, issued_at, start";
Challenge ReadChallenge(const Row& r)
{
    Challenge c;
    c.id = AsText(r[0]);
    c.handleKey = AsText(r[1]);
    c.category = AsText(r[2]);
    c.daily = AsInt(r[3]) != 0;
    c.day = AsText(r[4]);
    c.issuedAt = AsInt(r[5]);
    c.start = AsText(r[6]);
    return c;
}

const char* SubmissionColumns =
    "s.id, s.challenge_id, s.handle_key, s.replay_hash, s.state, s.reason, s.received_at, s.attempts, s.verdicts, "
    "(SELECT e.id FROM entries e WHERE e.submission_id = s.id)";
Submission ReadSubmission(const Row& r)
{
    Submission s;
    s.id = AsText(r[0]);
    s.challengeId = AsText(r[1]);
    s.handleKey = AsText(r[2]);
    s.replayHash = AsText(r[3]);
    s.state = StateFromName(AsText(r[4]));
    s.reason = AsText(r[5]);
    s.receivedAt = AsInt(r[6]);
    s.attempts = int(AsInt(r[7]));
    s.verdicts = int(AsInt(r[8]));
    s.entryId = AsText(r[9]);
    return s;
}

const char* EntryColumns =
    "id, submission_id, handle_key, handle, category, day, daily, ranked, rank_key, name, points, lines, pieces, "
    "level, width, height, mines, minutes, seconds, outcome, issued_at, accepted_at, replay_hash";
Entry ReadEntry(const Row& r)
{
    Entry e;
    e.id = AsText(r[0]);
    e.submissionId = AsText(r[1]);
    e.handleKey = AsText(r[2]);
    e.handle = AsText(r[3]);
    e.category = AsText(r[4]);
    e.day = AsText(r[5]);
    e.daily = AsInt(r[6]) != 0;
    e.ranked = AsInt(r[7]) != 0;
    e.rankKey = AsInt(r[8]);
    e.result.name = AsText(r[9]);
    e.result.points = int32_t(AsInt(r[10]));
    e.result.lines = int(AsInt(r[11]));
    e.result.pieces = int(AsInt(r[12]));
    e.result.level = int(AsInt(r[13]));
    e.result.width = int(AsInt(r[14]));
    e.result.height = int(AsInt(r[15]));
    e.result.mines = int(AsInt(r[16]));
    e.result.minutes = int(AsInt(r[17]));
    e.result.seconds = int(AsInt(r[18]));
    e.result.outcome = replay::Outcome(AsInt(r[19]));
    e.issuedAt = AsInt(r[20]);
    e.acceptedAt = AsInt(r[21]);
    e.replayHash = AsText(r[22]);
    return e;
}

}  // namespace

// A connection taken from the pool for one call, given back at its end.
class Store::Lease {
public:
    explicit Lease(Store& store) : store_(store)
    {
        std::unique_lock lock(store_.mutex_);
        store_.available_.wait(lock, [&] { return !store_.idle_.empty(); });
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
    }
    ~Lease()
    {
        std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(std::move(connection_));
        store_.available_.notify_one();
    }
    Connection& operator*() { return *connection_; }

private:
    Store& store_;
    std::unique_ptr<Connection> connection_;
};

template <typename F> auto Store::WithConnection(F work)
{
    Lease lease(*this);
    return work(*lease);
}

template <typename F> auto Store::Transaction(F work)
{
    for (int attempt = 0;; ++attempt) {
        Lease lease(*this);
        Connection& db = *lease;
        try {
            db.Begin();
            if constexpr (std::is_void_v<decltype(work(db))>) {
                work(db);
                db.Commit();
                return;
            } else {
                auto result = work(db);
                db.Commit();
                return result;
            }
        } catch (const DatabaseError& e) {
            db.Rollback();
            if (!e.retry || attempt >= 20) throw;
        } catch (...) {
            db.Rollback();
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * (attempt + 1)));
    }
}

Store::Store(const std::string& database, int connections)
    : dialect_(IsPostgreSQL(database) ? Dialect::PostgreSQL : Dialect::SQLite)
{
    for (int i = 0; i < connections; ++i)
        idle_.push_back(dialect_ == Dialect::PostgreSQL ? OpenPostgreSQL(database) : OpenSQLite(database));
    WithConnection([](Connection& db) { return Migrate(db); });
}

Store::~Store() = default;

std::optional<Player> Store::FindPlayer(const std::string& handleKey)
{
    const Rows rows = WithConnection([&](Connection& db) {
        return db.Run("SELECT handle, salt, secret_hash FROM players WHERE handle_key = ?", {handleKey});
    });
    if (rows.empty()) return std::nullopt;
    return Player{AsText(rows[0][0]), AsText(rows[0][1]), AsText(rows[0][2])};
}

bool Store::AddPlayer(const std::string& handleKey, const Player& player, int64_t now)
{
    return Transaction([&](Connection& db) {
        db.Run("INSERT INTO players (handle_key, handle, salt, secret_hash, created_at) VALUES (?, ?, ?, ?, ?) "
               "ON CONFLICT (handle_key) DO NOTHING",
               {handleKey, player.handle, player.salt, player.secretHash, now});
        return db.Changed() == 1;
    });
}

void Store::AddChallenge(const Challenge& c)
{
    Transaction([&](Connection& db) {
        db.Run("INSERT INTO challenges (id, handle_key, category, daily, day, issued_at, start) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {c.id, c.handleKey, c.category, int64_t(c.daily), c.day, c.issuedAt, Blob{c.start}});
    });
}

std::optional<Challenge> Store::FindChallenge(const std::string& id)
{
    const Rows rows = WithConnection([&](Connection& db) {
        return db.Run(std::string("SELECT ") + ChallengeColumns + " FROM challenges WHERE id = ?", {id});
    });
    if (rows.empty()) return std::nullopt;
    return ReadChallenge(rows[0]);
}

std::optional<Challenge> Store::FindDaily(const std::string& handleKey, const std::string& category, const std::string& day)
{
    const Rows rows = WithConnection([&](Connection& db) {
        return db.Run(std::string("SELECT ") + ChallengeColumns +
                          " FROM challenges WHERE handle_key = ? AND category = ? AND day = ? AND daily = 1",
                      {handleKey, category, day});
    });
    if (rows.empty()) return std::nullopt;
    return ReadChallenge(rows[0]);
}

std::string Store::DailyStart(const std::string& day, const std::string& category, const std::function<std::string()>& make)
{
    const std::string made = make();
    return Transaction([&](Connection& db) {
        db.Run("INSERT INTO daily_starts (day, category, start) VALUES (?, ?, ?) ON CONFLICT (day, category) DO NOTHING",
               {day, category, Blob{made}});
        return AsText(db.Run("SELECT start FROM daily_starts WHERE day = ? AND category = ?", {day, category}).at(0).at(0));
    });
}

bool Store::ChallengeSubmitted(const std::string& challengeId)
{
    return !WithConnection([&](Connection& db) {
                return db.Run("SELECT 1 FROM submissions WHERE challenge_id = ?", {challengeId});
            }).empty();
}

Store::Queued Store::Submit(const Submission& s, const std::string& replay, int queueMax)
{
    return Transaction([&](Connection& db) {
        if (!db.Run("SELECT 1 FROM submissions WHERE challenge_id = ?", {s.challengeId}).empty()) return Queued::ChallengeUsed;
        const int64_t waiting =
            AsInt(db.Run("SELECT COUNT(*) FROM submissions WHERE state IN ('queued', 'verifying')").at(0).at(0));
        if (waiting >= queueMax) return Queued::Full;
        db.Run("INSERT INTO replays (hash, bytes) VALUES (?, ?) ON CONFLICT (hash) DO NOTHING", {s.replayHash, Blob{replay}});
        db.Run("INSERT INTO submissions (id, challenge_id, handle_key, replay_hash, state, received_at) "
               "VALUES (?, ?, ?, ?, 'queued', ?)",
               {s.id, s.challengeId, s.handleKey, s.replayHash, s.receivedAt});
        return Queued::Yes;
    });
}

std::optional<Submission> Store::FindSubmission(const std::string& id)
{
    const Rows rows = WithConnection([&](Connection& db) {
        return db.Run(std::string("SELECT ") + SubmissionColumns + " FROM submissions s WHERE s.id = ?", {id});
    });
    if (rows.empty()) return std::nullopt;
    return ReadSubmission(rows[0]);
}

int64_t Store::Waiting()
{
    return WithConnection([](Connection& db) {
        return AsInt(db.Run("SELECT COUNT(*) FROM submissions WHERE state IN ('queued', 'verifying')").at(0).at(0));
    });
}

std::optional<Claimed> Store::Claim(const std::string& owner, int64_t now, int64_t leaseUntil)
{
    const std::string skipLocked = dialect_ == Dialect::PostgreSQL ? " FOR UPDATE SKIP LOCKED" : "";
    return Transaction([&](Connection& db) -> std::optional<Claimed> {
        const Rows claimed = db.Run(
            "UPDATE submissions SET state = 'verifying', lease_owner = ?, lease_until = ?, attempts = attempts + 1 "
            "WHERE seq = (SELECT seq FROM submissions WHERE state = 'queued' OR (state = 'verifying' AND lease_until < ?) "
            "ORDER BY seq LIMIT 1" + skipLocked + ") RETURNING id",
            {owner, leaseUntil, now});
        if (claimed.empty()) return std::nullopt;
        Claimed work;
        work.leaseOwner = owner;
        work.submission = ReadSubmission(
            db.Run(std::string("SELECT ") + SubmissionColumns + " FROM submissions s WHERE s.id = ?", {AsText(claimed[0][0])}).at(0));
        work.challenge = ReadChallenge(
            db.Run(std::string("SELECT ") + ChallengeColumns + " FROM challenges WHERE id = ?", {work.submission.challengeId}).at(0));
        work.replay = AsText(db.Run("SELECT bytes FROM replays WHERE hash = ?", {work.submission.replayHash}).at(0).at(0));
        return work;
    });
}

bool Store::Accept(const Claimed& work, Entry e, int64_t now)
{
    return Transaction([&](Connection& db) {
        db.Run("UPDATE submissions SET state = 'accepted', verdict_at = ?, verdicts = verdicts + 1, lease_owner = NULL "
               "WHERE id = ? AND state = 'verifying' AND lease_owner = ?",
               {now, work.submission.id, work.leaseOwner});
        if (db.Changed() != 1) return false;
        const replay::Result& r = e.result;
        db.Run(std::string("INSERT INTO entries (") + EntryColumns +
                   ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {e.id, e.submissionId, e.handleKey, e.handle, e.category, e.day, int64_t(e.daily), int64_t(e.ranked),
                e.rankKey, r.name, int64_t(r.points), int64_t(r.lines), int64_t(r.pieces), int64_t(r.level),
                int64_t(r.width), int64_t(r.height), int64_t(r.mines), int64_t(r.minutes), int64_t(r.seconds),
                int64_t(r.outcome), e.issuedAt, e.acceptedAt, e.replayHash});
        return true;
    });
}

bool Store::Reject(const Claimed& work, const std::string& reason, int64_t now)
{
    return Transaction([&](Connection& db) {
        db.Run("UPDATE submissions SET state = 'rejected', reason = ?, verdict_at = ?, verdicts = verdicts + 1, "
               "lease_owner = NULL WHERE id = ? AND state = 'verifying' AND lease_owner = ?",
               {reason, now, work.submission.id, work.leaseOwner});
        return db.Changed() == 1;
    });
}

void Store::Release(const Claimed& work)
{
    Transaction([&](Connection& db) {
        db.Run("UPDATE submissions SET state = 'queued', lease_owner = NULL, lease_until = NULL "
               "WHERE id = ? AND state = 'verifying' AND lease_owner = ?",
               {work.submission.id, work.leaseOwner});
    });
}

std::vector<Entry> Store::Board(const std::string& category, const std::string& day, int limit)
{
    const std::string where = day.empty() ? "" : " AND daily = 1 AND day = ?";
    std::vector<Value> params;
    params.emplace_back(category);
    if (!day.empty()) params.emplace_back(day);
    params.emplace_back(int64_t(limit));
    const Rows rows = WithConnection([&](Connection& db) {
        return db.Run(std::string("SELECT ") + EntryColumns +
                          " FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY handle_key ORDER BY rank_key, accepted_at, id) AS nth "
                          "FROM entries WHERE category = ? AND ranked = 1" + where +
                          ") best WHERE nth = 1 ORDER BY rank_key, accepted_at, id LIMIT ?",
                      params);
    });
    std::vector<Entry> board;
    for (const Row& row : rows) {
        board.push_back(ReadEntry(row));
        board.back().place = int(board.size());
    }
    return board;
}

std::optional<Entry> Store::FindEntry(const std::string& id)
{
    const Rows rows = WithConnection([&](Connection& db) {
        return db.Run(std::string("SELECT ") + EntryColumns + " FROM entries WHERE id = ?", {id});
    });
    if (rows.empty()) return std::nullopt;
    return ReadEntry(rows[0]);
}

int Store::PlaceOf(const Entry& e)
{
    if (!e.ranked) return 0;
    return 1 + int(WithConnection([&](Connection& db) {
               return AsInt(db.Run("SELECT COUNT(DISTINCT handle_key) FROM entries WHERE category = ? AND ranked = 1 "
                                   "AND handle_key <> ? AND (rank_key < ? OR (rank_key = ? AND accepted_at < ?))",
                                   {e.category, e.handleKey, e.rankKey, e.rankKey, e.acceptedAt})
                                .at(0)
                                .at(0));
           }));
}

bool Store::RemoveEntry(const std::string& id, const std::string& handleKey)
{
    return Transaction([&](Connection& db) {
        db.Run("DELETE FROM entries WHERE id = ? AND handle_key = ?", {id, handleKey});
        return db.Changed() == 1;
    });
}

std::optional<std::string> Store::EntryReplay(const std::string& hash)
{
    const Rows rows = WithConnection([&](Connection& db) {
        return db.Run("SELECT r.bytes FROM replays r WHERE r.hash = ? AND EXISTS (SELECT 1 FROM entries e WHERE e.replay_hash = r.hash)",
                      {hash});
    });
    if (rows.empty()) return std::nullopt;
    return AsText(rows[0][0]);
}

}  // namespace records::storage
