// The server's command line.
#pragma once

#include <optional>
#include <string>

namespace records {

struct Options {
    std::string listen = "127.0.0.1";
    int port = 8080;
    std::string database = "records.db";
    std::string page;       // the page's folder, if served
    std::string installed;  // the installed set the games are played on
    std::string verifier;   // the confined child program
    bool bubblewrap = true;
    int verifiers = 2;
    int threads = 16;
    int queueMax = 1000;
    int leaseSeconds = 120;
    int lateSeconds = 1800;
    int rateAddress = 600;
    int rateHandle = 30;
    int requestSeconds = 10;
};

// The options in argv; nothing, with message set, for --help, --version or a fault
// (exitCode 0 for the first two, 2 for a fault).
std::optional<Options> ParseOptions(int argc, char** argv, std::string& message, int& exitCode);

}  // namespace records
