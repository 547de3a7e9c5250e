// The JSON API of docs/RECORDS.md over the store and the verifiers, and the
// page's files beside it. Every error is JSON with a Spanish sentence.
#pragma once

#include <memory>
#include <string>

#include "challenge.h"
#include "http/server.h"
#include "page_files.h"
#include "rate_limiter.h"
#include "store.h"
#include "verifier_pool.h"

namespace records {

struct ApiSettings {
    int queueMax = 1000;
    int ratePerAddress = 600;  // requests a minute
    int ratePerHandle = 30;    // challenges and submissions a minute
    uint64_t lateAfterMicros = 0;
    std::string pageDir;  // empty: no page
};

class Api {
public:
    Api(storage::Store& store, VerifierPool& pool, const verify::InstalledSet& set, ApiSettings settings);
    http::Response Handle(const http::Request& request);
    // The answer for an error: status, its code word and the Spanish sentence for it.
    static http::Response Error(int status, const std::string& code);

private:
    struct Player {
        std::string key, handle;
    };
    http::Response Route(const http::Request& request);
    // The player the request's credentials name; nothing when they are missing or wrong.
    std::optional<Player> Authenticate(const http::Request& request);
    http::Response Register(const http::Request& request);
    http::Response NewChallenge(const http::Request& request);
    http::Response ChallengeStart(const http::Request& request, const std::string& id);
    http::Response Submit(const http::Request& request, const std::string& id);
    http::Response SubmissionStatus(const std::string& id);
    http::Response Board(const http::Request& request, const std::string& category);
    http::Response EntryAnswer(const std::string& id);
    http::Response RemoveEntry(const http::Request& request, const std::string& id);
    http::Response Replay(const std::string& hash);

    storage::Store& store_;
    VerifierPool& pool_;
    const verify::InstalledSet& set_;
    ApiSettings settings_;
    RateLimiter perAddress_, perHandle_;
    std::unique_ptr<PageFiles> page_;
};

}  // namespace records
