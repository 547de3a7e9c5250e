/*
 * Measures and draws text in the bitmap font and two stroked fonts without a screen, then checks
 * widths, heights and shapes. Draw clears the shared ink, hands kRecorder to fonts::DrawText and
 * returns a copy of what the callbacks gathered, which the tests hold against fonts::TextWidth,
 * fonts::TextHeight or another drawing. Spanish text goes through Cp first, since the fonts take
 * one byte a character. The text-mode glyphs bypass the recorder and are read straight from their
 * row bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "cp437_table.h"
#include "fonts.h"

namespace {

constexpr int kDefault = 0, kTriplex = 1, kGothic = 4;

// UTF-8 to code page 437, one byte a character, so that size() counts characters: "Año¿" is 6
// bytes going in and 4 coming out.
std::string Cp(std::string_view utf8)
{
    std::string out;
    // The loop has no step of its own: NextCodePoint moves i past the character it reads.
    for (std::size_t i = 0; i < utf8.size();) out += char(cp437::FromCodePoint(cp437::NextCodePoint(utf8, i)));
    return out;
}

// Records what a text draws: its pixels (bitmap font) or line end points.
struct Ink {
    // A set, so a pixel painted twice counts once and two drawings compare by shape, whatever the
    // order of painting.
    std::set<std::pair<int, int>> pixels;
    int lines = 0;
    // The box starts inside out, so the first Add sets all four sides. With nothing drawn left
    // stays above right, and the sides mean nothing until Empty() is false.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    void Add(int x, int y)
    {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // Both are looked at because a font reports itself through one of the two: pixels for the
    // bitmap font, lines for the stroked ones.
    bool Empty() const { return lines == 0 && pixels.empty(); }
};
// Global because the lambdas of kRecorder capture nothing and need somewhere to write.
Ink ink;

// The two ends of a line are enough for the box, since a straight line does not leave the
// rectangle its ends span.
const fonts::Painter kRecorder{
    [](int x, int y) { ink.pixels.insert({x, y}), ink.Add(x, y); },
    [](int x1, int y1, int x2, int y2) { ++ink.lines, ink.Add(x1, y1), ink.Add(x2, y2); },
};

// Returns a copy, so a test can keep one drawing while it makes the next.
Ink Draw(int font, int size, int x, int y, std::string_view text)
{
    // Without this the box would go on growing from the previous text.
    ink = {};
    fonts::DrawText(font, size, x, y, text, kRecorder);
    return ink;
}

TEST(DefaultFont, SizeZeroAndOneAreEightByEightAndLargerSizesScaleEachBit)
{
    struct Case {
        int size, cell;
    } cases[] = {{0, 8}, {1, 8}, {2, 16}, {3, 24}};
    for (auto [size, cell] : cases) {
        EXPECT_EQ(fonts::TextWidth(kDefault, size, "Hola"), 4 * cell) << size;
        EXPECT_EQ(fonts::TextHeight(kDefault, size), cell) << size;
    }
    EXPECT_EQ(fonts::TextWidth(kDefault, 1, ""), 0);

    std::string text = Cp("Año¿");
    Ink one = Draw(kDefault, 1, 10, 20, text);
    Ink two = Draw(kDefault, 2, 10, 20, text);
    // What size 2 should give: every pixel of size 1 becomes a 2 × 2 block, measured from the
    // origin (10, 20). Pixel (12, 21) turns into columns 14 and 15 of rows 22 and 23; d % 2 picks
    // the column, d / 2 the row.
    std::set<std::pair<int, int>> blown;
    for (auto [x, y] : one.pixels)
        for (int d = 0; d < 4; ++d) blown.insert({10 + 2 * (x - 10) + d % 2, 20 + 2 * (y - 20) + d / 2});
    EXPECT_EQ(two.pixels, blown);
    EXPECT_GE(one.left, 10);
    EXPECT_GE(one.top, 20);
    // Four characters of 8 pixels make 32 columns, so the last one allowed is 41.
    EXPECT_LT(one.right, 10 + 32);
    EXPECT_LT(one.bottom, 20 + 8);
    EXPECT_EQ(Draw(kDefault, 0, 10, 20, text).pixels, one.pixels);
}

TEST(StrokedFonts, WidthAndHeightFollowTheSizeTable)
{
    // Scale of each size against size 4, indexed by size. Entry 0 is a filler: the loop starts at
    // 1, and size 0 is compared with size 4 directly.
    const std::pair<int, int> ratio[11] = {{1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                           {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
    std::string text = Cp("Pulsa J para jugar!! Miércoles");
    for (int font : {kTriplex, kGothic}) {
        int width4 = fonts::TextWidth(font, 4, text), height4 = fonts::TextHeight(font, 4);
        EXPECT_EQ(fonts::TextWidth(font, 0, text), width4) << font;
        EXPECT_EQ(fonts::TextHeight(font, 0), height4) << font;
        for (int size = 1; size <= 10; ++size) {
            auto [num, den] = ratio[size];
            // Each character's advance is rounded to whole pixels on its own.
            for (char c : text) {
                std::string one(1, c);
                // Both widths are already rounded: the scaled one may be half a pixel off, and the
                // size 4 one half a pixel times the ratio. At size 1 (3/5) that allows 0.5 + 0.3 =
                // 0.8 pixels; the 1e-9 absorbs floating-point error right at the limit.
                EXPECT_NEAR(fonts::TextWidth(font, size, one), double(fonts::TextWidth(font, 4, one)) * num / den,
                            0.5 + 0.5 * num / den + 1e-9)
                    << font << " size " << size << " '" << c << "'";
            }
            // Looser than for widths, a whole pixel for each of the two heights: at size 10 (4/1)
            // the limit is 1 + 4 = 5.
            EXPECT_NEAR(fonts::TextHeight(font, size), double(height4) * num / den, 1.0 + double(num) / den)
                << font << " size " << size;
            // A text is exactly as wide as its characters together.
            int sum = 0;
            // Adds up the rounded advances; rounding the whole text once could give another total.
            for (char c : text) sum += fonts::TextWidth(font, size, std::string(1, c));
            EXPECT_EQ(fonts::TextWidth(font, size, text), sum) << font << " size " << size;
        }
        EXPECT_GT(width4, 0);
        EXPECT_EQ(fonts::TextWidth(font, 4, ""), 0);
    }
}

TEST(StrokedFonts, TriplexAtSizeFourHasClassicProportions)
{
    // H gives the height of a capital; adding g pushes the bottom down to the descender while the
    // top stays at least as high as the H.
    Ink h = Draw(kTriplex, 4, 0, 0, "H");
    Ink hg = Draw(kTriplex, 4, 0, 0, "Hg");
    // Top and bottom are both inked rows, hence the + 1.
    int capital = h.bottom - h.top + 1;
    int capToDescender = hg.bottom - hg.top + 1;
    EXPECT_GE(capital, 16);
    EXPECT_LE(capital, 22);
    EXPECT_GE(capToDescender, 23);
    EXPECT_LE(capToDescender, 30);
    std::string sample = "Pulsa J para jugar SALIDA";
    // Mean advance over 25 characters, so the limits below put the sample between 350 and 475
    // pixels wide.
    double advance = double(fonts::TextWidth(kTriplex, 4, sample)) / double(sample.size());
    EXPECT_GT(advance, 14.0);
    EXPECT_LT(advance, 19.0);
}

// The texts of the screens, where the screens draw them, must stay inside
// the button or the screen area that holds them (strictly inside an outline).
TEST(StrokedFonts, ScreenTextsFitWhereTheyAreDrawn)
{
    struct Case {
        const char* what;
        int font, size;
        const char* text;
        int x, y;
        // When set, x is the middle of the text and not its left end.
        bool centred;
        // The comparisons are strict, so -1 lets ink touch column or row 0, and 640 or 480 lets it
        // reach the last one.
        int x1, y1, x2, y2;  // the ink must lie strictly inside
    } cases[] = {
        {"SALIDA button", kTriplex, 4, "SALIDA", 508, 420, false, 500, 420, 620, 460},
        {"NUEVO button", kTriplex, 3, "NUEVO ", 522, 100, false, 510, 100, 610, 130},
        {"title panel", kTriplex, 1, "DINAMITORIO", 505, 20, false, 500, 20, 620, 75},
        {"title screen prompt", kTriplex, 6, "Pulsa J para jugar!!", 80, 400, false, 79, 310, 640, 480},
        {"title screen name", kTriplex, 8, "Mabo", 240, 0, false, -1, -1, 640, 130},
        {"launcher button", kTriplex, 1, "Bloquerama", 442, 18, true, 367, 20, 517, 40},
        {"launcher button", kTriplex, 1, "Dinamitorio", 195, 78, true, 120, 80, 270, 100},
        {"launcher button", kTriplex, 1, "Mabo", 195, 18, true, 120, 20, 270, 40},
        {"launcher button", kTriplex, 1, "Exit", 442, 78, true, 367, 80, 517, 100},
        {"score table title", kGothic, 0, "Tabla de Records", 50, 10, false, 0, 0, 640, 60},
        {"farewell question", kTriplex, 0, "¿Lo has leido (S/N)?", 320, 430, true, -1, 423, 640, 480},
        {"play again", kTriplex, 0, "¿Otra?", 250, 440, false, 249, 423, 640, 480},
    };
    for (const Case& c : cases) {
        std::string text = Cp(c.text);
        // Half the measured width to the left of the middle: a text 101 pixels wide centred on 442
        // would start at 392.
        int x = c.centred ? c.x - fonts::TextWidth(c.font, c.size, text) / 2 : c.x;
        Ink drawn = Draw(c.font, c.size, x, c.y, text);
        SCOPED_TRACE(std::string(c.what) + ": " + c.text);
        EXPECT_GT(drawn.left, c.x1);
        EXPECT_LT(drawn.right, c.x2);
        EXPECT_GT(drawn.top, c.y1);
        EXPECT_LT(drawn.bottom, c.y2);
    }
    // The word-per-line captions stack 20 pixels apart without touching.
    EXPECT_LE(fonts::TextHeight(kTriplex, 1), 20);
}

// Draws each code from 0x21 to 0xFF alone, away from the origin so that an overhang to the left
// still has positive coordinates.
TEST(StrokedFonts, EveryGlyphStaysInsideItsTextBox)
{
    for (int font : {kTriplex, kGothic})
        for (int code = 0x21; code < 0x100; ++code) {
            std::string one(1, char(code));
            Ink drawn = Draw(font, 4, 100, 100, one);
            // A code without strokes has no box to check.
            if (drawn.Empty()) continue;
            SCOPED_TRACE("font " + std::to_string(font) + " code " + std::to_string(code));
            EXPECT_GE(drawn.top, 100);
            EXPECT_LT(drawn.bottom, 100 + fonts::TextHeight(font, 4));
            // One column of overhang is accepted on either side: with an advance of 12, ink may
            // lie from 99 to 112, though the advance itself covers 100 to 111.
            EXPECT_GE(drawn.left, 100 - 1);
            EXPECT_LE(drawn.right, 100 + fonts::TextWidth(font, 4, one));
        }
}

TEST(AllFonts, SpanishLettersAndSignsHaveTheirOwnGlyphs)
{
    // Each accented letter with the plain letter it is built on, and a
    // letter of its height without a mark.
    struct Letter {
        // plain is the letter whose bitmap must differ; unmarked is the one whose height is
        // compared in the stroked fonts. They part ways for í, which is held against u because the
        // dot of an i already stands above the letter.
        const char* letter;
        char plain, unmarked;
    } letters[] = {{"á", 'a', 'a'}, {"é", 'e', 'e'}, {"í", 'i', 'u'}, {"ó", 'o', 'o'}, {"ú", 'u', 'u'},
                   {"ü", 'u', 'u'}, {"ñ", 'n', 'n'}, {"Ñ", 'N', 'N'}, {"É", 'E', 'E'}, {"Ü", 'U', 'U'},
                   {"¿", '?', '?'}, {"¡", '!', '!'}};
    for (auto [letter, plain, unmarked] : letters) {
        std::string code = Cp(letter);
        // More than one byte here would make the checks below compare a string with a letter.
        ASSERT_EQ(code.size(), 1u) << letter;
        SCOPED_TRACE(letter);
        Ink bitmap = Draw(kDefault, 1, 0, 0, code);
        EXPECT_FALSE(bitmap.Empty());
        EXPECT_NE(bitmap.pixels, Draw(kDefault, 1, 0, 0, std::string(1, plain)).pixels);
        for (int font : {kTriplex, kGothic}) {
            Ink accented = Draw(font, 4, 0, 0, code);
            // Same font, size and origin as the accented letter, so the tops and bottoms compare
            // directly.
            Ink base = Draw(font, 4, 0, 0, std::string(1, unmarked));
            EXPECT_FALSE(accented.Empty()) << font;
            EXPECT_GT(fonts::TextWidth(font, 4, code), 0) << font;
            if (plain == '?' || plain == '!') {  // turned: hangs below the baseline
                EXPECT_GT(accented.bottom, base.bottom) << font;
            } else {  // the mark sits above the letter
                EXPECT_LT(accented.top, base.top) << font;
            }
        }
    }
}

TEST(TextScreenFont, EveryCharacterHasAGlyphAndBlanksStayBlank)
{
    // A glyph is 16 bytes, one a row, and counts as inked when at least one is not zero.
    auto inked = [](uint8_t ch) {
        const uint8_t* rows = fonts::TextModeGlyph(ch);
        return std::any_of(rows, rows + 16, [](uint8_t r) { return r != 0; });
    };
    for (int ch = 1; ch <= 0xFE; ++ch)
        EXPECT_EQ(inked(uint8_t(ch)), ch != 0x20) << ch;
    EXPECT_FALSE(inked(0x00));
    EXPECT_FALSE(inked(0x20));
    EXPECT_FALSE(inked(0xFF));
    // The box-drawing characters reach the cell edges, so frames join up.
    EXPECT_EQ(fonts::TextModeGlyph(0xC4)[7] | fonts::TextModeGlyph(0xC4)[8], 0xFF);
    // Ink in the first and the last of the 16 rows makes vertical lines in stacked cells meet.
    const uint8_t* vertical = fonts::TextModeGlyph(0xB3);
    EXPECT_NE(vertical[0], 0);
    EXPECT_NE(vertical[15], 0);
}

}  // namespace
