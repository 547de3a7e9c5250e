#include "records_player.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace records {

bool HandleCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

namespace {
bool RandomBytes(unsigned char* out, std::size_t count)
{
    while (count > 0) {
        const ssize_t got = getrandom(out, count, 0);
        if (got < 0) return false;
        out += got;
        count -= std::size_t(got);
    }
    return true;
}
}  // namespace

bool ValidHandle(const std::string& handle)
{
    if (handle.size() < 3 || handle.size() > 20) return false;
    for (char c : handle)
        if (!HandleCharacter(c)) return false;
    return true;
}

std::string DefaultHandle()
{
    for (const char* variable : {"USER", "LOGNAME"}) {
        const char* login = std::getenv(variable);
        if (!login) continue;
        std::string handle;
        for (const char* c = login; *c && handle.size() < 20; ++c)
            if (HandleCharacter(*c)) handle += *c;
        if (ValidHandle(handle) && handle != "root") return handle;
    }
    unsigned char bytes[2] = {0, 0};
    RandomBytes(bytes, sizeof bytes);
    return "jugador" + std::to_string(1000 + (bytes[0] << 8 | bytes[1]) % 9000);
}

std::string SecretPath(const std::string& settingsPath)
{
    if (settingsPath.empty()) return {};
    return (fs::path(settingsPath).parent_path() / "records_secret").string();
}

std::optional<std::string> LoadOrMakeSecret(const std::string& path, std::string& error)
{
    if (path.empty()) {
        error = "No hay dónde guardar la clave del jugador (falta HOME).";
        return std::nullopt;
    }
    const int existing = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (existing >= 0) {
        struct stat st {};
        char text[130];
        const ssize_t got = fstat(existing, &st) == 0 ? read(existing, text, sizeof text) : -1;
        close(existing);
        if (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != geteuid()) {
            error = "El archivo de la clave del jugador lo pueden leer otros; no se usa.";
            return std::nullopt;
        }
        std::string secret(text, got > 0 ? std::size_t(got) : 0);
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
        bool printable = secret.size() >= 16 && secret.size() <= 128;
        for (char c : secret) printable = printable && c > 0x20 && c < 0x7F;
        if (!printable) {
            error = "El archivo de la clave del jugador no guarda una clave.";
            return std::nullopt;
        }
        return secret;
    }
    unsigned char bytes[32];
    if (!RandomBytes(bytes, sizeof bytes)) {
        error = "No se puede sacar una clave al azar del sistema.";
        return std::nullopt;
    }
    static const char hex[] = "0123456789abcdef";
    std::string secret;
    for (unsigned char b : bytes) secret += hex[b >> 4], secret += hex[b & 15];
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const std::string line = secret + "\n";
    const bool written = out >= 0 && write(out, line.data(), line.size()) == ssize_t(line.size()) && fsync(out) == 0;
    if (out >= 0) close(out);
    if (!written) {
        error = "No se puede guardar la clave del jugador.";
        return std::nullopt;
    }
    return secret;
}

}  // namespace records
