// triquel-records: the shared record server (docs/RECORDS.md).
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "api.h"
#include "confined.h"
#include "http/server.h"
#include "options.h"
#include "store.h"
#include "verifier_pool.h"

namespace {

// The installed set: beside the program in a build (installed-set/), or where the
// package puts it relative to the program (lib/games/triquel → share/games/triquel).
std::string DefaultInstalledSet()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    for (const auto& candidate : {self / "installed-set", self / "../../../share/games/triquel"})
        if (std::filesystem::is_directory(candidate, ec)) return std::filesystem::weakly_canonical(candidate, ec).string();
    return "/usr/share/games/triquel";
}

}  // namespace

int main(int argc, char** argv)
{
    std::string message;
    int exitCode = 0;
    const std::optional<records::Options> options = records::ParseOptions(argc, argv, message, exitCode);
    if (!options) {
        std::fputs(message.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }
    std::signal(SIGPIPE, SIG_IGN);
    try {
        std::string error;
        const std::string installedDir = options->installed.empty() ? DefaultInstalledSet() : options->installed;
        const std::optional<records::verify::InstalledSet> set = records::verify::LoadInstalledSet(installedDir, error);
        if (!set) {
            std::fprintf(stderr, "triquel-records: %s\n", error.c_str());
            return 1;
        }
        records::storage::Store store(options->database, options->threads + options->verifiers + 2);

        records::VerifierSettings verifying;
        verifying.threads = options->verifiers;
        verifying.leaseMicros = int64_t(options->leaseSeconds) * 1000000;
        verifying.lateAfterMicros = uint64_t(options->lateSeconds) * 1000000;
        verifying.installedSet = set->identity;
        verifying.confinement.program =
            options->verifier.empty() ? records::verify::DefaultVerifierProgram() : options->verifier;
        verifying.confinement.installedDir = set->dir;
        verifying.confinement.useBubblewrap = options->bubblewrap && records::verify::BubblewrapWorks();

        records::ApiSettings api;
        api.queueMax = options->queueMax;
        api.ratePerAddress = options->rateAddress;
        api.ratePerHandle = options->rateHandle;
        api.lateAfterMicros = verifying.lateAfterMicros;
        api.pageDir = options->page;

        records::http::Limits limits;
        limits.threads = options->threads;
        limits.request = std::chrono::seconds(options->requestSeconds);

        records::VerifierPool pool(store, verifying);
        records::Api routes(store, pool, *set, api);
        records::http::Server server(
            options->listen, options->port, limits,
            [&routes](const records::http::Request& r) { return routes.Handle(r); },
            [](int status, const std::string& code) { return records::Api::Error(status, code); });
        server.OnSignal([&server] { server.Stop(); });
        const std::string host = options->listen.find(':') != std::string::npos ? "[" + options->listen + "]" : options->listen;
        std::fprintf(stderr, "triquel-records: escuchando en http://%s:%d/ (%s, %d verificadores%s%s)\n", host.c_str(),
                     server.Port(), store.Kind() == records::storage::Dialect::SQLite ? "SQLite" : "PostgreSQL",
                     options->verifiers, verifying.confinement.useBubblewrap ? ", bubblewrap" : ", sin bubblewrap",
                     options->page.empty() ? "" : ", con la página");
        std::fflush(stderr);
        server.Run();
        pool.Stop();
        std::fprintf(stderr, "triquel-records: terminado\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "triquel-records: %s\n", e.what());
        return 1;
    }
}
