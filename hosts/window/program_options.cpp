#include "program_options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console.h"
#include "standard_streams.h"

namespace program_options {

namespace {
const char* const Usage =
    "Usage: triquel [--records-server URL] [--help | --version | --message TEXT | --replay FILE | --verify FILE]\n"
    "Three games and a menu: Bloquerama, Mabo and Dinamitorio.\n"
    "Started without options, it plays in the current directory, which must\n"
    "hold the installed set (the installed starter sees to that).\n"
    "\n"
    "  --help          show this text and end\n"
    "  --version       show the version and end\n"
    "  --message TEXT  show TEXT on the program's screen until a key, then end\n"
    "                  with exit code 1 (the starter's way to say why it failed)\n"
    "  --replay FILE   watch the replay FILE in the window, then end (F7 while\n"
    "                  playing shows the replays kept)\n"
    "  --verify FILE   play the replay FILE without a window and say whether the\n"
    "                  result is what it claims (exit 0) or where it parts (1)\n"
    "  --records-server URL  play for the shared board of the record server at URL\n"
    "                  (http:// or https://) this time, instead of the settings'\n"
    "                  records_server; F7 then Tab shows it\n";

// An answer on standard output, then the end.
Choice Answer(const std::string& text) { return {Action::End, standard_streams::Answer("triquel", text), {}}; }
}  // namespace

Choice Read(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--records-server") == 0) {
        if (argc < 3 || (std::strncmp(argv[2], "http://", 7) != 0 && std::strncmp(argv[2], "https://", 8) != 0)) {
            std::fprintf(stderr, "triquel: --records-server needs a URL that starts with http:// or https://\n");
            std::fputs("Try 'triquel --help'.\n", stderr);
            return {Action::End, 2, {}, {}};
        }
        const std::string server = argv[2];
        argv[2] = argv[0];  // the rest read as a command line of its own
        Choice choice = Read(argc - 2, argv + 2);
        choice.recordsServer = server;
        return choice;
    }
    if (argc <= 1) return {};
    const char* option = argv[1];
    if (argc == 2 && std::strcmp(option, "--help") == 0) return Answer(Usage);
    // The build's project() version.
    if (argc == 2 && std::strcmp(option, "--version") == 0) return Answer(std::string("triquel ") + TRIQUEL_VERSION + "\n");
    if (argc == 3 && std::strcmp(option, "--message") == 0) return {Action::ShowMessage, 0, argv[2]};
    if (argc == 3 && std::strcmp(option, "--replay") == 0) return {Action::WatchReplay, 0, argv[2]};
    if (argc == 3 && std::strcmp(option, "--verify") == 0) return {Action::VerifyReplay, 0, argv[2]};
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "--version") == 0 ||
        std::strcmp(option, "--message") == 0 || std::strcmp(option, "--replay") == 0 ||
        std::strcmp(option, "--verify") == 0)
        std::fprintf(stderr, "triquel: wrong use of %s\n", option);
    else
        std::fprintf(stderr, "triquel: unknown option %s\n", option);
    std::fputs("Try 'triquel --help'.\n", stderr);
    return {Action::End, 2, {}};
}

void ShowMessage(const std::string& utf8)
{
    std::size_t start = 0;
    for (;;) {
        // "a\nb" writes "a" (end 1), then from start 2 "b", where npos ends the loop. A newline at
        // the end, or an empty text, still writes an empty line.
        const std::size_t end = utf8.find('\n', start);
        WriteLn(Cp437(utf8.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    Halt(1);
}

}  // namespace program_options
