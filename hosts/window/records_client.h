// Requests to a record server, off the game's thread: one worker thread sends
// them one at a time with libcurl (time limits, a bound on the answer's size and
// on redirects, TLS certificates verified) and the answers wait until the game's
// thread takes them, between two frames. The secret goes only with requests that
// follow no redirect, so it never reaches another address.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace records {

struct Request {
    std::string method = "GET";
    std::string path{};  // from the server's root: "/api/games"
    std::string body{};
    std::string contentType = "application/json";
    bool credentials = false;  // the handle and the secret in headers
    std::string handle{};      // with credentials: the handle sent; empty for the client's own
};

struct Answer {
    long status = 0;      // 0 when no answer came
    std::string body{};
    std::string failure;  // why no usable answer came (Spanish); empty when one did
    long retryAfter = 0;  // seconds, from Retry-After
};

struct Limits {
    long connectSeconds = 5;
    long totalSeconds = 15;
    std::size_t answerBytes = 512 * 1024;
    long redirects = 3;
};

class Client {
public:
    Client(std::string server, std::string handle, std::string secret, Limits limits = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    const std::string& Server() const { return server_; }
    const std::string& Handle() const { return handle_; }
    // The handle of the requests queued from now on (called on the thread that sends them).
    void SetHandle(std::string handle) { handle_ = std::move(handle); }
    // Queues request; done runs on the thread that calls TakeAnswers, once its answer came.
    void Send(Request request, std::function<void(const Answer&)> done);
    // Runs the callbacks of the answers that came; true if any did.
    bool TakeAnswers();
    // Requests sent or waiting whose answer has not been taken.
    int Outstanding() const;
    // Called from the worker when an answer is ready (the host wakes its wait).
    std::function<void()> onAnswer;

private:
    struct Job {
        Request request;
        std::function<void(const Answer&)> done;
        Answer answer;
    };
    void Work();
    Answer Perform(const Request& request);

    std::string server_, handle_, secret_;
    Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_, answered_;
    int outstanding_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace records
