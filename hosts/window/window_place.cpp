/*
 * Turns a small text file of key=value lines into the window's opening place and back. Load
 * accepts a file whole or not at all, so Choose gets either five checked numbers or nothing.
 * Choose then fits a saved place to the screens given, or works out a fresh one from the main
 * screen. Save writes the five keys that Load demands.
 */
#include "window_place.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "settings_file.h"

namespace fs = std::filesystem;

namespace window_place {

namespace {
constexpr int SmallestSide = 64;
constexpr int LargestSide = 32768;
// How much of the window must be on a screen for the player to reach it.
constexpr int ReachableSide = 64;

Rect Centred(int width, int height, const Rect& screen)
{
    return {screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2, width, height};
}

// The length two spans share on one axis, negative when a gap parts them: spans 0 to 100 and 150
// to 250 give -50.
int Overlap(int a, int aLength, int b, int bLength) { return std::min(a + aLength, b + bLength) - std::max(a, b); }

// Both axes must pass, and a window narrower or lower than ReachableSide must lie wholly within
// the screen on that axis.
bool Reachable(const Rect& w, const Rect& screen)
{
    return Overlap(w.x, w.width, screen.x, screen.width) >= std::min(w.width, ReachableSide) &&
           Overlap(w.y, w.height, screen.y, screen.height) >= std::min(w.height, ReachableSide);
}
}  // namespace

std::string SettingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (config && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = fs::path(home) / ".config";
    } else {
        return {};
    }
    return (base / "triquel" / "window").string();
}

std::optional<Place> Load(const std::string& path)
{
    const std::optional<std::string> text = settings_file::Read(path);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::map<std::string, long> values;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        std::istringstream number(line.substr(equals + 1));
        long value;
        // Anything but white space after the number rejects the whole file, as does a number too
        // large for a long.
        if (!(number >> value) || !(number >> std::ws).eof()) return std::nullopt;
        values[line.substr(0, equals)] = value;
    }
    // All five must be there before the lookups below, since operator[] would quietly add a
    // missing key as 0.
    for (const char* key : {"x", "y", "width", "height", "fullscreen"})
        if (!values.count(key)) return std::nullopt;
    // Checked as long, before the narrowing to int; the limits also keep the sums in Overlap far
    // from overflowing.
    auto inRange = [](long v, long low, long high) { return v >= low && v <= high; };
    if (!inRange(values["width"], SmallestSide, LargestSide) || !inRange(values["height"], SmallestSide, LargestSide) ||
        !inRange(values["x"], -LargestSide, LargestSide) || !inRange(values["y"], -LargestSide, LargestSide) ||
        !inRange(values["fullscreen"], 0, 1))
        return std::nullopt;
    Place place;
    place.window = {int(values["x"]), int(values["y"]), int(values["width"]), int(values["height"])};
    place.fullScreen = values["fullscreen"] == 1;
    return place;
}

void Save(const std::string& path, const Place& place)
{
    const Rect& w = place.window;
    std::ostringstream out;
    out << "# The TRIQUEL window as it was last closed.\n"
        << "x=" << w.x << "\ny=" << w.y << "\nwidth=" << w.width << "\nheight=" << w.height
        << "\nfullscreen=" << (place.fullScreen ? 1 : 0) << "\n";
    settings_file::Replace(path, out.str());
}

Place Choose(const std::optional<Place>& saved, const std::vector<Rect>& screens)
{
    const Rect main = screens.empty() ? Rect{0, 0, 640, 480} : screens.front();
    if (!saved) {
        // A tenth of the room is left for the window's frame and the desktop around it.
        int width = std::min(main.width * 9 / 10, main.height * 9 / 10 * 4 / 3) / 4 * 4;
        width = std::max(width, std::min(640, main.width / 4 * 4));
        return {Centred(width, width * 3 / 4, main), false};
    }
    Place place = *saved;
    Rect& w = place.window;
    // The first screen in the list that the window can be reached on decides; only the size is
    // cut, the position stays.
    for (const Rect& screen : screens) {
        if (!Reachable(w, screen)) continue;
        w.width = std::min(w.width, screen.width);
        w.height = std::min(w.height, screen.height);
        return place;
    }
    w = Centred(std::min(w.width, main.width), std::min(w.height, main.height), main);
    return place;
}

}  // namespace window_place
