#include "screenshot.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "png_file.h"
#include "settings_file.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace screenshot {

namespace {
std::string Home()
{
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? home : "";
}

// The pictures folder named in user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Imágenes" or an
// absolute path, quoted; empty when the file does not name one.
std::string NamedPicturesFolder(const std::string& home)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base = config && config[0] == '/' ? fs::path(config) : fs::path(home) / ".config";
    std::istringstream in(settings_file::Read((base / "user-dirs.dirs").string()).value_or(""));
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The size check refuses a line that is just the key: its last quote is the opening one,
        // and the length below would wrap round.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // substr(5) drops "$HOME" but keeps the slash: "$HOME/Fotos" with home "/home/u" gives
        // "/home/u/Fotos".
        if (value.rfind("$HOME/", 0) == 0 && !home.empty()) return home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}
}  // namespace

std::string Folder()
{
    const std::string home = Home();
    std::string pictures = NamedPicturesFolder(home);
    if (pictures.empty()) {
        if (home.empty()) return {};
        pictures = home + "/Pictures";
    }
    return (fs::path(pictures) / "TRIQUEL").string();
}

std::string FileName(const std::tm& t)
{
    char name[64];
    std::snprintf(name, sizeof name, "TRIQUEL-%04d-%02d-%02d-%02d-%02d-%02d.png", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

std::string WhyNotWritten(int error)
{
    switch (error) {
    case ENOSPC: case EDQUOT: return "el disco está lleno";
    case EROFS: case EACCES: case EPERM: return "la carpeta es de solo lectura";
    case ENOENT: case ENOTDIR: case EEXIST: return "la carpeta no existe ni se puede crear";
    default: return std::strerror(error);
    }
}

std::optional<std::string> Take(const frame::Picture& picture, std::string& why, const uint32_t* colours)
{
    const std::string folder = Folder();
    if (folder.empty()) {
        why = "no hay carpeta personal";
        return std::nullopt;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        why = WhyNotWritten(error ? error.value() : ENOTDIR);
        return std::nullopt;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string name = FileName(local);
    fs::path path = fs::path(folder) / name;
    for (int n = 2; fs::exists(path, error) && n < 100; ++n)
        path = fs::path(folder) / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png");
    if (fs::exists(path, error)) {
        why = "hay demasiadas capturas de este segundo";
        return std::nullopt;
    }
    // Written beside, then renamed: the folder never holds half a picture, and the
    // halves that a killed program left go first.
    whole_file::RemoveLeftovers(folder, png_file::TemporaryTail);
    if (!png_file::Write(path.string(), picture, colours)) {
        why = WhyNotWritten(errno != 0 ? errno : EIO);
        return std::nullopt;
    }
    return path.string();
}

}  // namespace screenshot
