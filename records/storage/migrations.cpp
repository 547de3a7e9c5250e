#include "migrations.h"

#include <chrono>
#include <string>
#include <vector>

namespace records::storage {
namespace {

// {BLOB} and {SERIAL} are the two words the dialects spell differently.
const std::vector<std::string> Migrations = {
    // 1: players, challenges, the queue of submissions, entries and replays.
    R"(
CREATE TABLE players (
    handle_key TEXT PRIMARY KEY,
    handle TEXT NOT NULL,
    salt TEXT NOT NULL,
    secret_hash TEXT NOT NULL,
    created_at BIGINT NOT NULL);
CREATE TABLE daily_starts (
    day TEXT NOT NULL,
    category TEXT NOT NULL,
    start {BLOB} NOT NULL,
    PRIMARY KEY (day, category));
CREATE TABLE challenges (
    id TEXT PRIMARY KEY,
    handle_key TEXT NOT NULL REFERENCES players(handle_key),
    category TEXT NOT NULL,
    daily INTEGER NOT NULL,
    day TEXT NOT NULL,
    issued_at BIGINT NOT NULL,
    start {BLOB} NOT NULL);
CREATE UNIQUE INDEX challenges_one_daily ON challenges (handle_key, category, day) WHERE daily = 1;
CREATE TABLE replays (
    hash TEXT PRIMARY KEY,
    bytes {BLOB} NOT NULL);
CREATE TABLE submissions (
    seq {SERIAL},
    id TEXT NOT NULL UNIQUE,
    challenge_id TEXT NOT NULL UNIQUE REFERENCES challenges(id),
    handle_key TEXT NOT NULL,
    replay_hash TEXT NOT NULL REFERENCES replays(hash),
    state TEXT NOT NULL,
    reason TEXT,
    received_at BIGINT NOT NULL,
    lease_owner TEXT,
    lease_until BIGINT,
    attempts INTEGER NOT NULL DEFAULT 0,
    verdicts INTEGER NOT NULL DEFAULT 0,
    verdict_at BIGINT);
CREATE INDEX submissions_queue ON submissions (state, seq);
CREATE TABLE entries (
    id TEXT PRIMARY KEY,
    submission_id TEXT NOT NULL UNIQUE REFERENCES submissions(id),
    handle_key TEXT NOT NULL,
    handle TEXT NOT NULL,
    category TEXT NOT NULL,
    daily INTEGER NOT NULL,
    day TEXT NOT NULL,
    ranked INTEGER NOT NULL,
    rank_key BIGINT NOT NULL,
    name TEXT NOT NULL,
    points BIGINT NOT NULL, lines INTEGER NOT NULL, pieces INTEGER NOT NULL, level INTEGER NOT NULL,
    width INTEGER NOT NULL, height INTEGER NOT NULL, mines INTEGER NOT NULL,
    minutes INTEGER NOT NULL, seconds INTEGER NOT NULL, outcome INTEGER NOT NULL,
    issued_at BIGINT NOT NULL,
    accepted_at BIGINT NOT NULL,
    replay_hash TEXT NOT NULL REFERENCES replays(hash));
CREATE INDEX entries_board ON entries (category, ranked, rank_key, accepted_at);
CREATE INDEX entries_day ON entries (category, day, daily, ranked, rank_key);
CREATE INDEX entries_handle ON entries (handle_key);
)",
};

std::string ForDialect(std::string sql, Dialect dialect)
{
    auto replace = [&](const std::string& word, const std::string& sqlite, const std::string& postgres) {
        for (std::size_t at; (at = sql.find(word)) != std::string::npos;)
            sql.replace(at, word.size(), dialect == Dialect::SQLite ? sqlite : postgres);
    };
    replace("{BLOB}", "BLOB", "BYTEA");
    replace("{SERIAL}", "INTEGER PRIMARY KEY AUTOINCREMENT", "BIGSERIAL PRIMARY KEY");
    return sql;
}

// The statements of a migration, one by one (neither dialect runs several in one call with parameters).
std::vector<std::string> Statements(const std::string& sql)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = sql.find(';', from)) != std::string::npos; from = at + 1) {
        const std::string statement = sql.substr(from, at - from);
        if (statement.find_first_not_of(" \n") != std::string::npos) out.push_back(statement);
    }
    return out;
}

}  // namespace

int Migrate(Connection& db)
{
    db.Run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    for (std::size_t i = 0; i < Migrations.size(); ++i) {
        const int version = int(i) + 1;
        db.Begin();
        try {
            // Two servers starting at once: the second waits on the first's lock (SQLite)
            // or fails on the primary key and finds the migration done (PostgreSQL).
            if (db.Kind() == Dialect::PostgreSQL) db.Run("LOCK TABLE schema_migrations IN EXCLUSIVE MODE");
            if (db.Run("SELECT 1 FROM schema_migrations WHERE version = ?", {int64_t(version)}).empty()) {
                for (const std::string& statement : Statements(ForDialect(Migrations[i], db.Kind()))) db.Run(statement);
                const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::system_clock::now().time_since_epoch()).count();
                db.Run("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)", {int64_t(version), now});
            }
            db.Commit();
        } catch (...) {
            db.Rollback();
            throw;
        }
    }
    return int(Migrations.size());
}

}  // namespace records::storage
