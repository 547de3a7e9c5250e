// Ranked games waiting to be sent: each kept replay of one has a small file
// beside it (replay_shelf's PendingSuffix) naming the server and the challenge.
// It goes once the server has the game (its 202, or a 409 saying it arrived).
#pragma once

#include <string>
#include <vector>

namespace records {

struct Pending {
    std::string replayPath, server, challenge;
};

// Marks the kept replay at replayPath as waiting for server's challenge; false if it could not.
bool MarkPending(const Pending& pending);
// The replays in shelf waiting for server, oldest first.
std::vector<Pending> ListPending(const std::string& shelf, const std::string& server);
void ClearPending(const std::string& replayPath);

}  // namespace records
