#include "records_servers.h"

#ifdef TRIQUEL_RECORDS_PROGRAM

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "real_window.h"

ListeningProcess::~ListeningProcess() { Stop(); }

void ListeningProcess::Stop()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid_ = -1;
}

std::string ListeningProcess::Log() const
{
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int ListeningProcess::Lines(const std::string& text) const
{
    std::istringstream in(Log());
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.find(text) != std::string::npos;
    return count;
}

bool ListeningProcess::Start(const std::string& logPath, const char* const* argv)
{
    log_ = logPath;
    pid_ = fork();
    if (pid_ == 0) {
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(none, 1);
        dup2(log, 2);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    const std::string listening = "escuchando en http://127.0.0.1:";
    return WaitFor([&] {
        const std::string log = Log();
        const std::size_t at = log.find(listening);
        const std::size_t end = at == std::string::npos ? at : log.find('/', at + listening.size());
        if (end == std::string::npos) return false;
        port_ = std::atoi(log.substr(at + listening.size(), end - at - listening.size()).c_str());
        return port_ > 0;
    }, std::chrono::seconds(120));
}

bool ListeningProcess::StartRecords(const std::string& dir, int port, const std::string& page)
{
    const std::string database = dir + "/records.db", portText = std::to_string(port);
    std::vector<const char*> argv = {TRIQUEL_RECORDS_PROGRAM, "--port", portText.c_str(), "--database", database.c_str(),
                                     "--installed", TRIQUEL_RECORDS_INSTALLED, "--verifier", TRIQUEL_RECORDS_VERIFIER,
                                     "--rate-address", "0", "--rate-handle", "0"};
    if (!page.empty()) argv.insert(argv.end(), {"--page", page.c_str()});
    argv.push_back(nullptr);
    return Start(dir + "/records.log", argv.data());
}

bool ListeningProcess::StartBad(const std::string& dir, int upstreamPort)
{
    const std::string upstream = std::to_string(upstreamPort);
    const char* const argv[] = {"/usr/bin/python3", TRIQUEL_BAD_RECORDS_SERVER, upstream.c_str(), nullptr};
    return Start(dir + "/bad-records.log", argv);
}
#endif
