#include "window_settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "settings_file.h"
#include "volume.h"
#include "window_place.h"

namespace fs = std::filesystem;

namespace window_settings {

std::string SettingsPath()
{
    std::string place = window_place::SettingsPath();
    // Without this, the parent of an empty path would give plain "settings", a file in the current
    // directory.
    if (place.empty()) return {};
    return (fs::path(place).parent_path() / "settings").string();
}

Settings Load(const std::string& path)
{
    Settings settings;
    std::istringstream in(settings_file::Read(path).value_or(""));
    std::string line;
    while (in && std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "pause" && (value == "0" || value == "1")) settings.pauseWhenLeft = value == "1";
        if (key == "mute" && (value == "0" || value == "1")) settings.muted = value == "1";
        if (key == "scaling" && value == "sharp") settings.scaling = Scaling::Sharp;
        if (key == "scaling" && value == "whole") settings.scaling = Scaling::Whole;
        if (key == "colours")
            if (auto vision = palettes::FromName(value)) settings.colours = *vision;
        if (key == "speaker")
            if (auto model = speaker_model::FromName(value)) settings.speaker = *model;
        if (key == "records_server") settings.recordsServer = value;
        if (key == "records_handle") settings.recordsHandle = value;
        if (key == "records_consent" && (value == "0" || value == "1")) settings.recordsConsent = value == "1";
        if (key == "volume") {
            std::istringstream number(value);
            int level;
            if (number >> level && (number >> std::ws).eof() && level >= 0 && level <= volume::Loudest)
                settings.volume = level;
        }
    }
    return settings;
}

bool Save(const std::string& path, const Settings& settings)
{
    std::ostringstream out;
    out << "# The TRIQUEL window's settings.\n"
        << "# pause=1 stops the game while the window is left (another window has the\n"
        << "# focus, or it is minimised); pause=0 plays on.\n"
        << "pause=" << (settings.pauseWhenLeft ? 1 : 0) << "\n"
        << "# scaling=sharp fills the window with pixels all of one size, their edges\n"
        << "# softened between whole multiples; scaling=whole shows the largest whole\n"
        << "# multiple of 640 x 480 that fits, with black borders.\n"
        << "scaling=" << (settings.scaling == Scaling::Whole ? "whole" : "sharp") << "\n"
        << "# colours=1994 shows the colours of 1994; colours=protanopia, deuteranopia or\n"
        << "# tritanopia, colours that a player with that colour blindness tells apart.\n"
        << "colours=" << palettes::Name(settings.colours) << "\n"
        << "# speaker=cone sounds as a PC's small cone speaker, speaker=raw gives the\n"
        << "# timer's square wave as it is, speaker=piezo a later machine's thin buzzer.\n"
        << "speaker=" << speaker_model::Name(settings.speaker) << "\n"
        << "# The sound's volume, 0 to " << volume::Loudest << " (F9 and F10), and mute=1 for none (F8).\n"
        << "volume=" << settings.volume << "\n"
        << "mute=" << (settings.muted ? 1 : 0) << "\n"
        << "# The record server of the shared board (\"Récords de todos\", Tab in F7's list),\n"
        << "# e.g. records_server=https://records.example.org; empty: nothing is ever sent.\n"
        << "# records_handle is the name the board ranks you by (3 to 20 letters, digits,\n"
        << "# _ - .; J on the board chooses it); its secret is kept in records_secret.\n"
        << "records_server=" << settings.recordsServer << "\n"
        << "records_handle=" << settings.recordsHandle << "\n"
        << "records_consent=" << (settings.recordsConsent ? 1 : 0) << "\n";
    return settings_file::Replace(path, out.str());
}

bool SaveOne(const std::string& path, const std::string& key, const std::string& value, const Settings& settings)
{
    if (path.empty() || value.find_first_of("\r\n") != std::string::npos) return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        if (ec && ec != std::errc::no_such_file_or_directory) return false;
        return Save(path, settings);
    }
    // A file there that cannot be read (too long, not a regular file) is not replaced.
    const std::optional<std::string> text = settings_file::Read(path);
    if (!text) return false;
    std::string out;
    bool found = false;
    std::size_t at = 0;
    while (at < text->size()) {
        const std::size_t end = std::min(text->find('\n', at), text->size());
        std::string line = text->substr(at, end - at);
        if (line.rfind(key + "=", 0) == 0) {
            const bool crlf = !line.empty() && line.back() == '\r';
            line = key + "=" + value + (crlf ? "\r" : "");
            found = true;
        }
        out += line;
        if (end < text->size()) out += '\n';
        at = end + 1;
    }
    if (!found) {
        if (!out.empty() && out.back() != '\n') out += '\n';
        out += key + "=" + value + "\n";
    }
    return settings_file::Replace(path, out);
}

}  // namespace window_settings
