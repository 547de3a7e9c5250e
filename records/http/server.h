// The HTTP/1.1 front: Boost.Beast over a pool of threads. Each connection has
// one deadline for a whole request (its headers and body), so a client that
// trickles bytes is dropped; a body above the bound is refused from its
// Content-Length before any of it is read. Handlers run on the pool's threads
// and may block (the database, the queue). One log line a request.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace records::http {

struct Request {
    std::string method, target, path, query;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string peer;  // the client's address
    std::string Header(const std::string& lowerName) const;
    // The value of name in the query ("" when absent).
    std::string Query(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

using Handler = std::function<Response(const Request&)>;
// The JSON answer for an error the front itself finds (too large, malformed, …).
using ErrorAnswer = std::function<Response(int status, const std::string& code)>;

struct Limits {
    std::size_t bodyBytes = 256 * 1024;
    std::size_t headerBytes = 8 * 1024;
    std::chrono::milliseconds request{10000};  // from a request's first byte awaited to its last read
    int threads = 16;
};

class Server {
public:
    // Binds address:port (0: a free port) at once; throws std::runtime_error when it cannot.
    Server(const std::string& address, int port, Limits limits, Handler handler, ErrorAnswer error);
    ~Server();
    int Port() const;
    // Serves until Stop; then answers the requests under way and returns.
    void Run();
    // Stops taking connections (safe from any thread and from onSignal).
    void Stop();
    // Called (on a pool thread) when SIGTERM or SIGINT arrives.
    void OnSignal(std::function<void()> onSignal);

    struct State;  // the connections' shared state (server.cpp)

private:
    std::shared_ptr<State> state_;
};

}  // namespace records::http
