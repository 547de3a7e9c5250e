#include "options.h"

#include <cstdlib>
#include <cstring>
#include <thread>

namespace records {
namespace {

constexpr const char* Usage =
    "uso: triquel-records [opciones]\n"
    "  --port N            puerto (0: uno libre; por omisión 8080)\n"
    "  --listen DIRECCIÓN  dirección en que escucha (por omisión 127.0.0.1)\n"
    "  --database BD       fichero SQLite (por omisión records.db) o postgresql://…\n"
    "  --page CARPETA      sirve también la página (la carpeta de build-web/web)\n"
    "  --installed CARPETA el conjunto instalado con que se juegan las partidas\n"
    "  --verifier PROGRAMA el programa que juega cada partida, confinado\n"
    "  --no-bubblewrap     confina solo con límites y un directorio propio\n"
    "  --verifiers N       partidas comprobadas a la vez (por omisión, la mitad de los núcleos)\n"
    "  --threads N         hilos que atienden peticiones (por omisión 16)\n"
    "  --queue-max N       envíos en espera antes de responder 503 (por omisión 1000)\n"
    "  --lease-seconds N   lo que un verificador retiene un envío (por omisión 120)\n"
    "  --late-seconds N    plazo tras la duración de la partida para enviarla (por omisión 1800)\n"
    "  --rate-address N    peticiones por minuto y dirección (por omisión 600; 0 sin límite)\n"
    "  --rate-handle N     retos y envíos por minuto y jugador (por omisión 30; 0 sin límite)\n"
    "  --request-seconds N plazo de una petición entera (por omisión 10)\n"
    "  --help, --version\n";

bool Number(const char* text, int low, int high, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < low || value > high) return false;
    out = int(value);
    return true;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& message, int& exitCode)
{
    Options o;
    o.verifiers = std::max(1, int(std::thread::hardware_concurrency()) / 2);
    struct Numeric {
        const char* name;
        int* value;
        int low, high;
    };
    const Numeric numbers[] = {
        {"--port", &o.port, 0, 65535},          {"--verifiers", &o.verifiers, 1, 256},
        {"--threads", &o.threads, 2, 256},      {"--queue-max", &o.queueMax, 1, 10000000},
        {"--lease-seconds", &o.leaseSeconds, 1, 86400}, {"--late-seconds", &o.lateSeconds, 0, 86400 * 30},
        {"--rate-address", &o.rateAddress, 0, 1000000}, {"--rate-handle", &o.rateHandle, 0, 1000000},
        {"--request-seconds", &o.requestSeconds, 1, 3600},
    };
    const std::pair<const char*, std::string*> texts[] = {
        {"--listen", &o.listen},       {"--database", &o.database}, {"--page", &o.page},
        {"--installed", &o.installed}, {"--verifier", &o.verifier},
    };
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help")) {
            message = Usage;
            exitCode = 0;
            return std::nullopt;
        }
        if (!std::strcmp(arg, "--version")) {
            message = std::string("triquel-records ") + TRIQUEL_VERSION + "\n";
            exitCode = 0;
            return std::nullopt;
        }
        if (!std::strcmp(arg, "--no-bubblewrap")) {
            o.bubblewrap = false;
            continue;
        }
        bool known = false;
        for (const Numeric& n : numbers) {
            if (std::strcmp(arg, n.name)) continue;
            known = true;
            if (i + 1 >= argc || !Number(argv[++i], n.low, n.high, *n.value)) {
                message = std::string("triquel-records: ") + n.name + " pide un número de " + std::to_string(n.low) +
                          " a " + std::to_string(n.high) + "\n";
                exitCode = 2;
                return std::nullopt;
            }
        }
        for (const auto& [name, value] : texts) {
            if (std::strcmp(arg, name)) continue;
            known = true;
            if (i + 1 >= argc) {
                message = std::string("triquel-records: ") + name + " pide un valor\n";
                exitCode = 2;
                return std::nullopt;
            }
            *value = argv[++i];
        }
        if (!known) {
            message = std::string("triquel-records: opción desconocida: ") + arg + "\n" + Usage;
            exitCode = 2;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace records
