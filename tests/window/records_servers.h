// Record servers for the window's tests, on loopback: the real one (`triquel-records
// --port 0`, a database of the test's own) and the bad one (bad_records_server.py)
// in front of it. Each is started with its log in a file, and waited for until its
// "escuchando en http://…" line names its port.
#pragma once

#include <sys/types.h>

#include <string>

class ListeningProcess {
public:
    ListeningProcess() = default;
    ListeningProcess(const ListeningProcess&) = delete;
    ListeningProcess& operator=(const ListeningProcess&) = delete;
    // Ends it (SIGTERM, then SIGKILL).
    ~ListeningProcess();

    // The real server, its database and log in dir, on port (0: a free one); serving the
    // page's files from page when given.
    bool StartRecords(const std::string& dir, int port = 0, const std::string& page = "");
    // The bad server in front of the real one at upstreamPort (0: none), its log in dir.
    bool StartBad(const std::string& dir, int upstreamPort);
    void Stop();

    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Log() const;
    // Lines of the log holding text.
    int Lines(const std::string& text) const;

private:
    bool Start(const std::string& logPath, const char* const* argv);
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};
