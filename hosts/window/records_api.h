// What a record server's answers say, read strictly: anything that is not the
// API's shape (junk, a field of another type, a replay whose bytes are not its
// hash) gives a Spanish sentence and nothing else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records_client.h"

namespace records {

struct Category {
    std::string key;   // "dinamitorio-9x9-10"
    std::string name;  // "Dinamitorio, 9 × 9, 10 minas"
};

struct GameCategories {
    std::string game;  // "bloquerama"
    std::string name;
    std::vector<Category> daily;
};

struct Entry {
    int place = 0;
    std::string id, handle, name, summary, playedAt, replay, replayUrl;
    bool daily = false;
};

struct Board {
    std::string category, period, date;
    std::vector<Entry> entries;
};

struct Challenge {
    std::string id, category;
    bool daily = false;
    std::string start;  // the start file's bytes
};

struct Submission {
    std::string id, state, reason;  // state: queued, verifying, accepted, rejected
    int place = 0;
};

std::optional<std::vector<GameCategories>> ReadGames(const Answer& answer, std::string& error);
std::optional<Board> ReadBoard(const Answer& answer, std::string& error);
std::optional<Challenge> ReadChallenge(const Answer& answer, std::string& error);
std::optional<Submission> ReadSubmission(const Answer& answer, std::string& error);
// A replay's bytes, when they are what its hash (64 hex digits) names.
std::optional<std::string> ReadReplay(const Answer& answer, const std::string& hash, std::string& error);

// The bodies of the requests that carry JSON: a player's registration, a challenge asked for.
std::string PlayerBody(const std::string& handle, const std::string& secret);
std::string ChallengeBody(const std::string& category, bool daily);

// What went wrong with an answer that is not a success, for the player: why none
// came, the server's own sentence, or one for its status.
std::string Sentence(const Answer& answer);
// The server's code word ("challenge_used"), empty when none.
std::string ErrorCode(const Answer& answer);
// True when the same request is worth sending again later (no answer, 503, 429, 5xx).
bool WorthRetrying(const Answer& answer);

}  // namespace records
