// fontgen OUTPUT.cpp CONSOLE_FONT_DIR HERSHEY_FONT_DIR
// Converts the font sources into the generated tables the program carries.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "accented_glyphs.h"
#include "bitmap_fonts.h"
#include "emit_source.h"
#include "hershey_font.h"
#include "psf_font.h"

namespace {

using namespace fontgen;

// Console fonts in order of preference; later ones fill codes the first lacks.
const char* const kDefaultFontFiles[] = {"Uni2-VGA8.psf.gz", "FullGreek-VGA8.psf.gz", "Lat15-VGA8.psf.gz"};
const char* const kTextFontFiles[] = {"Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz", "Lat15-VGA16.psf.gz"};
const char* const kTriplexFile = "rowmant.jhf";
const char* const kGothicFile = "gothiceng.jhf";

// Accent strokes as heavy as the font's own: the triplex letters draw their
// main strokes three lines wide, the gothic ones two.
constexpr int kTriplexAccentWeight = 3;
constexpr int kGothicAccentWeight = 2;

// The codes a screen may need: printable ASCII and the Spanish letters and signs.
bool Essential(unsigned code)
{
    return (code >= 0x20 && code < 0x7F) || code == 0x81 || code == 0x82 || code == 0x90 || code == 0x9A ||
           (code >= 0xA0 && code <= 0xA8) || code == 0xAD;
}

// Codes the fonts lack are listed in `missing`; an essential one is an error.
template <std::size_t Rows>
CodePageFont<Rows> LoadBitmap(const std::filesystem::path& dir, const auto& files, const char* what,
                              std::vector<unsigned>& missing)
{
    std::vector<BitmapFont> sources;
    for (const char* file : files) {
        std::filesystem::path path = dir / file;
        if (std::filesystem::exists(path)) sources.push_back(ReadPsfFont(path.string()));
    }
    if (sources.empty()) throw std::runtime_error(std::string("no console font found for the ") + what);
    CodePageFont<Rows> font = BuildCodePageFont<Rows>(sources, missing);
    for (unsigned code : missing)
        if (Essential(code)) throw std::runtime_error(std::string("the ") + what + " lacks code " + std::to_string(code));
    return font;
}

// The 8 × 8 sources lack a few mathematical signs; draw those from the
// 8 × 16 glyph, each pair of rows merged into one.
void FillFromTallGlyphs(CodePageFont<8>& font, const std::vector<unsigned>& missing, const CodePageFont<16>& tall)
{
    for (unsigned code : missing)
        for (std::size_t r = 0; r < 8; ++r) font[code][r] = tall[code][2 * r] | tall[code][2 * r + 1];
}

StrokeFont LoadStroked(const std::filesystem::path& dir, const char* file, int accentWeight)
{
    StrokeFont font = ReadHersheyFont((dir / file).string());
    AddAccentedGlyphs(font, accentWeight);
    return font;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontgen OUTPUT.cpp CONSOLE_FONT_DIR HERSHEY_FONT_DIR\n");
        return 2;
    }
    try {
        std::filesystem::path output = argv[1], consoleDir = argv[2], hersheyDir = argv[3];
        FontSet fonts;
        std::vector<unsigned> missingTall, missingSmall;
        fonts.textScreenFont = LoadBitmap<16>(consoleDir, kTextFontFiles, "text screen font", missingTall);
        for (unsigned code : missingTall)
            if (code != 0xFF)  // the no-break space is blank anyway
                throw std::runtime_error("the text screen font lacks code " + std::to_string(code));
        fonts.defaultFont = LoadBitmap<8>(consoleDir, kDefaultFontFiles, "8 x 8 font", missingSmall);
        FillFromTallGlyphs(fonts.defaultFont, missingSmall, fonts.textScreenFont);
        fonts.triplex = LoadStroked(hersheyDir, kTriplexFile, kTriplexAccentWeight);
        fonts.gothic = LoadStroked(hersheyDir, kGothicFile, kGothicAccentWeight);
        fonts.sources = std::string("the console fonts ") + kDefaultFontFiles[0] + ", " + kTextFontFiles[0] +
                        " (with fall-backs) and the Hershey fonts " + kTriplexFile + ", " + kGothicFile;

        std::filesystem::path partial = output;
        partial += ".partial";
        {
            std::ofstream out(partial);
            EmitFontSource(out, fonts);
            if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
        }
        std::filesystem::rename(partial, output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
