/*
 * Builds a 256-entry glyph table of one fixed height from several console fonts. Each code from 1
 * up becomes a code point, is widened to its substitutes and is searched for in the sources; codes
 * without a match are appended to the caller's list, which is not cleared first.
 */
#include "bitmap_fonts.h"

#include <initializer_list>
#include <utility>

#include "code_page.h"

namespace fontgen {
namespace {

// Characters that console fonts often carry under a neighbouring code point.
std::vector<char32_t> LookAlikes(char32_t cp)
{
    static const std::initializer_list<std::pair<char32_t, char32_t>> pairs = {
        {0x25BA, 0x25B6}, {0x25C4, 0x25C0}, {0x2219, 0x00B7}, {0x00B5, 0x03BC}, {0x03A9, 0x2126},
        {0x03B5, 0x2208}, {0x00DF, 0x03B2}, {0x00A0, 0x0020}, {0x2302, 0x25B3},
    };
    // The code point itself goes first, so a substitute is used only when no source has the exact
    // character.
    std::vector<char32_t> all{cp};
    for (auto [a, b] : pairs)
        if (a == cp) all.push_back(b);
    return all;
}

}  // namespace

template <std::size_t Rows>
CodePageFont<Rows> BuildCodePageFont(const std::vector<BitmapFont>& sources, std::vector<unsigned>& missing)
{
    CodePageFont<Rows> font{};
    for (unsigned code = 1; code < 256; ++code) {
        bool found = false;
        for (char32_t cp : LookAlikes(CodePointOf(code))) {
            for (const BitmapFont& source : sources) {
                auto it = source.glyphs.find(cp);
                // A source of another height is skipped, since copying Rows bytes relies on the
                // glyph having that many.
                if (source.height != Rows || it == source.glyphs.end()) continue;
                for (std::size_t r = 0; r < Rows; ++r) font[code][r] = it->second[r];
                found = true;
                break;
            }
            if (found) break;
        }
        if (!found) missing.push_back(code);
    }
    return font;  // code 0 stays blank, as on the real screen
}

template CodePageFont<8> BuildCodePageFont<8>(const std::vector<BitmapFont>&, std::vector<unsigned>&);
template CodePageFont<16> BuildCodePageFont<16>(const std::vector<BitmapFont>&, std::vector<unsigned>&);

}  // namespace fontgen
