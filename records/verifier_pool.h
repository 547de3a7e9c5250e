// The verifiers: a bounded pool of threads, each claiming the oldest work of
// the queue in the database (any server's), playing it in a confined child
// through the verifier library, and writing the verdict while its lease holds.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "confined.h"
#include "store.h"

namespace records {

struct VerifierSettings {
    int threads = 2;
    int64_t leaseMicros = 120'000'000;
    uint64_t lateAfterMicros = 0;  // how long after its own length a submission may arrive
    uint64_t installedSet = 0;  // the identity of the set the server plays on
    verify::Confinement confinement;
    verify::Limits limits;
};

class VerifierPool {
public:
    VerifierPool(storage::Store& store, VerifierSettings settings);
    ~VerifierPool();
    // A submission was queued here: a waiting verifier looks at once.
    void Wake();
    // Lets the verifications under way end, then the threads.
    void Stop();

private:
    void Work(int index);
    void Verify(const storage::Claimed& work);

    storage::Store& store_;
    VerifierSettings settings_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t wakes_ = 0;
    std::vector<std::thread> threads_;
};

// Now, in µs since the epoch.
int64_t NowMicros();
// The rank of a result on its board (less is better), and whether it ranks at all.
bool Ranks(const replay::Result& result, int64_t& rankKey);

}  // namespace records
