/*
 * Turns a console font file into a map from code point to glyph rows. The file is unpacked into
 * memory whole, then one of two header layouts sets the glyph count, the bytes per glyph and where
 * the bitmaps start. The Unicode table follows the bitmaps, one run of entries per glyph in glyph
 * order, so a single cursor walks it while the glyph index picks the rows.
 */
#include "psf_font.h"

#include <stdexcept>
#include <zlib.h>

namespace fontgen {
namespace {

std::vector<uint8_t> ReadGzipFile(const std::string& path)
{
    gzFile in = gzopen(path.c_str(), "rb");  // reads plain files as they are, too
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    int got;
    while ((got = gzread(in, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // Kept in a flag so that the file is closed before the throw as well.
    bool failed = got < 0;
    gzclose(in);
    if (failed) throw std::runtime_error("cannot read " + path);
    return bytes;
}

uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Decodes one UTF-8 sequence of a PSF2 table; stops at the 0xFE/0xFF markers.
char32_t NextUtf8(const std::vector<uint8_t>& b, std::size_t& at)
{
    uint8_t c = b[at++];
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // E2 94 80 gives 2, then 0x94, then 0x2500. A marker inside a sequence ends it unread, so the
    // caller still sees it.
    for (int k = 0; k < extra && at < b.size() && b[at] < 0xFE; ++k) cp = (cp << 6) | (b[at++] & 0x3F);
    return cp;
}

}  // namespace

BitmapFont ReadPsfFont(const std::string& path)
{
    std::vector<uint8_t> b = ReadGzipFile(path);
    auto fail = [&](const char* why) { return std::runtime_error(path + ": " + why); };

    std::size_t glyphCount, glyphBytes, dataAt;
    int height;
    bool psf2;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        psf2 = false;
        if (!(b[2] & 0x06)) throw fail("no Unicode table");
        glyphCount = (b[2] & 0x01) ? 512 : 256;
        height = b[3];
        glyphBytes = height;
        dataAt = 4;
    } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
        psf2 = true;
        if (!(Le32(b, 12) & 1)) throw fail("no Unicode table");
        dataAt = Le32(b, 8);
        glyphCount = Le32(b, 16);
        glyphBytes = Le32(b, 20);
        height = int(Le32(b, 24));
        if (Le32(b, 28) != 8) throw fail("not 8 pixels wide");
    } else {
        throw fail("not a PSF font");
    }
    // Eight pixels make one byte per row. The sign test also stops a PSF2 height too large for
    // int.
    if (height <= 0 || glyphBytes != std::size_t(height)) throw fail("unexpected glyph size");
    std::size_t tableAt = dataAt + glyphCount * glyphBytes;
    // Keeps every row slice below inside the buffer: 256 glyphs of 16 rows from offset 4 need 4100
    // bytes.
    if (tableAt > b.size()) throw fail("truncated");

    BitmapFont font;
    font.height = height;
    std::size_t at = tableAt;
    for (std::size_t g = 0; g < glyphCount && at < b.size(); ++g) {
        std::vector<uint8_t> rows(b.begin() + long(dataAt + g * glyphBytes), b.begin() + long(dataAt + (g + 1) * glyphBytes));
        bool inSequence = false;  // combining sequences after the marker are not single characters
        while (at < b.size()) {
            char32_t cp;
            if (psf2) {
                if (b[at] == 0xFF) { ++at; break; }
                if (b[at] == 0xFE) { ++at; inSequence = true; continue; }
                cp = NextUtf8(b, at);
            } else {
                // A lone last byte is no entry; moving to the end stops the outer loop too.
                if (at + 1 >= b.size()) { at = b.size(); break; }
                cp = char32_t(b[at] | b[at + 1] << 8);
                at += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) { inSequence = true; continue; }
            }
            // emplace keeps the first glyph when a code point is listed twice.
            if (!inSequence) font.glyphs.emplace(cp, rows);
        }
    }
    return font;
}

}  // namespace fontgen
