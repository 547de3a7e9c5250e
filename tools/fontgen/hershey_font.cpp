#include "hershey_font.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace fontgen {
namespace {

// One record: a 5-character glyph number, a 3-character count of coordinate
// pairs (the bounds pair included), then the pairs as letters offset from
// 'R'; " R" lifts the pen. Long records continue on the next lines.
StrokeGlyph ParseRecord(const std::string& record, const std::string& path)
{
    auto fail = [&] { return std::runtime_error(path + ": malformed glyph \"" + record.substr(0, 20) + "...\""); };
    if (record.size() < 10) throw fail();
    int pairs = std::stoi(record.substr(5, 3));
    if (pairs < 1 || record.size() < 8 + 2 * std::size_t(pairs)) throw fail();
    auto at = [&](int i) { return 2 * (record[8 + i] - 'R'); };

    StrokeGlyph glyph;
    glyph.present = true;
    glyph.left = at(0);
    glyph.right = at(1);
    Stroke stroke;
    for (int p = 1; p < pairs; ++p) {
        if (record[8 + 2 * p] == ' ' && record[9 + 2 * p] == 'R') {
            if (!stroke.empty()) glyph.strokes.push_back(stroke);
            stroke.clear();
        } else {
            stroke.push_back({at(2 * p), at(2 * p + 1)});
        }
    }
    if (!stroke.empty()) glyph.strokes.push_back(stroke);

    // A few source glyphs carry empty bounds: give them their ink with the
    // side bearing of their neighbours.
    if (glyph.right <= glyph.left && !glyph.strokes.empty()) {
        int lo = 1000, hi = -1000;
        for (const Stroke& s : glyph.strokes)
            for (Point q : s) lo = std::min(lo, q.x), hi = std::max(hi, q.x);
        glyph.left = lo - 4;
        glyph.right = hi + 4;
    }
    return glyph;
}

}  // namespace

StrokeFont ReadHersheyFont(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    StrokeFont font{};
    std::string line, record;
    int code = 32;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (record.empty() && line.find_first_not_of(' ') == std::string::npos) continue;
        record += line;
        if (record.size() < 8) throw std::runtime_error(path + ": short line");
        std::size_t needed = 8 + 2 * std::size_t(std::max(0, std::stoi(record.substr(5, 3))));
        if (record.size() < needed) continue;
        if (code < 127) font[code] = ParseRecord(record, path);
        ++code;
        record.clear();
    }
    if (!record.empty() || code < 127) throw std::runtime_error(path + ": fewer glyphs than the ASCII set");
    return font;
}

}  // namespace fontgen
