#include "accented_glyphs.h"

#include <algorithm>
#include <cstdint>
#include <cctype>

namespace fontgen {
namespace {

enum class Mark { Acute, Grave, Circumflex, Diaeresis, Tilde, Ring, Cedilla };

struct Composite {
    uint8_t code;
    char base;
    Mark mark;
};

constexpr Composite kComposites[] = {
    {0x80, 'C', Mark::Cedilla},   {0x81, 'u', Mark::Diaeresis}, {0x82, 'e', Mark::Acute},
    {0x83, 'a', Mark::Circumflex}, {0x84, 'a', Mark::Diaeresis}, {0x85, 'a', Mark::Grave},
    {0x86, 'a', Mark::Ring},      {0x87, 'c', Mark::Cedilla},   {0x88, 'e', Mark::Circumflex},
    {0x89, 'e', Mark::Diaeresis}, {0x8A, 'e', Mark::Grave},     {0x8B, 'i', Mark::Diaeresis},
    {0x8C, 'i', Mark::Circumflex}, {0x8D, 'i', Mark::Grave},     {0x8E, 'A', Mark::Diaeresis},
    {0x8F, 'A', Mark::Ring},      {0x90, 'E', Mark::Acute},     {0x93, 'o', Mark::Circumflex},
    {0x94, 'o', Mark::Diaeresis}, {0x95, 'o', Mark::Grave},     {0x96, 'u', Mark::Circumflex},
    {0x97, 'u', Mark::Grave},     {0x98, 'y', Mark::Diaeresis}, {0x99, 'O', Mark::Diaeresis},
    {0x9A, 'U', Mark::Diaeresis}, {0xA0, 'a', Mark::Acute},     {0xA1, 'i', Mark::Acute},
    {0xA2, 'o', Mark::Acute},     {0xA3, 'u', Mark::Acute},     {0xA4, 'n', Mark::Tilde},
    {0xA5, 'N', Mark::Tilde},
};

// Where the accent sits: above the x-height for small letters, above the
// capital height (inside the text box's headroom) for capitals.
struct Zone {
    int top, bottom;
};
constexpr Zone kSmallZone{-22, -14};
constexpr Zone kCapitalZone{-36, -28};

// The middle of the glyph's ink near its top (or bottom), where a mark
// belongs: a letter's tail or serif elsewhere would pull a plain centre aside.
int InkCentre(const StrokeGlyph& g, bool nearTop)
{
    int edge = nearTop ? 1000 : -1000;
    for (const Stroke& s : g.strokes)
        for (Point p : s) edge = nearTop ? std::min(edge, p.y) : std::max(edge, p.y);
    int lo = 1000, hi = -1000;
    for (const Stroke& s : g.strokes)
        for (Point p : s)
            if (nearTop ? p.y <= edge + 6 : p.y >= edge - 6) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return lo <= hi ? (lo + hi) / 2 : (g.left + g.right) / 2;
}

void Translate(std::vector<Stroke>& strokes, int dx, int dy)
{
    for (Stroke& s : strokes)
        for (Point& p : s) p.x += dx, p.y += dy;
}

void Append(std::vector<Stroke>& to, std::vector<Stroke> from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Accent strokes centred on x = c in zone z, `weight` lines side by side.
std::vector<Stroke> MarkStrokes(Mark mark, int c, Zone z, int weight, const StrokeGlyph& dot)
{
    std::vector<Stroke> out;
    int t = z.top, b = z.bottom;
    switch (mark) {
    case Mark::Acute:
        for (int k = 0; k < weight; ++k) out.push_back({{c - 4, b}, {c + 3 + k, t}});
        break;
    case Mark::Grave:
        for (int k = 0; k < weight; ++k) out.push_back({{c + 4, b}, {c - 3 - k, t}});
        break;
    case Mark::Circumflex:
        for (int k = 0; k < weight; ++k) out.push_back({{c - 6 + k, b}, {c, t + k}, {c + 6 - k, b}});
        break;
    case Mark::Tilde: {
        // One period of a wave, rising from the lower left.
        constexpr int kWave[] = {2, 0, -2, -3, -2, 0, 2, 3, 2, 0, -2};  // heights at x = −10, −8, …, 10
        int m = (t + b) / 2;
        for (int k = 0; k < weight; ++k) {
            Stroke wave;
            for (int i = 0; i < 11; ++i) wave.push_back({c - 10 + 2 * i, m + kWave[i] - weight / 2 + k});
            out.push_back(wave);
        }
        break;
    }
    case Mark::Ring: {
        int m = (t + b) / 2;
        for (int r = 3; r > 3 - weight && r > 0; --r)
            out.push_back({{c - r, m - 1}, {c - 1, m - r}, {c + 1, m - r}, {c + r, m - 1}, {c + r, m + 1},
                           {c + 1, m + r}, {c - 1, m + r}, {c - r, m + 1}, {c - r, m - 1}});
        break;
    }
    case Mark::Diaeresis: {
        // Two of the font's own full stops.
        int dotTop = 1000, dotBottom = -1000;
        for (const Stroke& s : dot.strokes)
            for (Point p : s) dotTop = std::min(dotTop, p.y), dotBottom = std::max(dotBottom, p.y);
        int dotMiddle = InkCentre(dot, true);
        for (int side : {-1, 1}) {
            std::vector<Stroke> d = dot.strokes;
            Translate(d, c + side * 6 - dotMiddle, (t + b) / 2 - (dotTop + dotBottom) / 2);
            Append(out, d);
        }
        break;
    }
    case Mark::Cedilla:
        for (int k = 0; k < weight; ++k)
            out.push_back({{c + k, kBaseline - 1}, {c + k, kBaseline + 3}, {c + 3, kBaseline + 4 + k},
                           {c + 4, kBaseline + 7}, {c + 2, kBaseline + 9 - k}, {c - 3, kBaseline + 9 - k}});
        break;
    }
    return out;
}

// The glyph turned half a turn, lowered so that it hangs from the
// x-height to the descender line as Spanish opening marks do.
StrokeGlyph Turned(const StrokeGlyph& g)
{
    StrokeGlyph t = g;
    for (Stroke& s : t.strokes)
        for (Point& p : s) p = {g.left + g.right - p.x, kCapTop + kDescender - p.y};
    return t;
}

}  // namespace

void AddAccentedGlyphs(StrokeFont& font, int weight)
{
    for (const Composite& c : kComposites) {
        StrokeGlyph g = font[uint8_t(c.base)];
        if (!g.present) continue;
        bool capital = std::isupper(static_cast<unsigned char>(c.base));
        if (c.base == 'i')  // the accent takes the place of the dot
            std::erase_if(g.strokes, [](const Stroke& s) {
                return std::all_of(s.begin(), s.end(), [](Point p) { return p.y < kXHeightTop - 2; });
            });
        int centre = InkCentre(g, c.mark != Mark::Cedilla);
        Append(g.strokes, MarkStrokes(c.mark, centre, capital ? kCapitalZone : kSmallZone, weight, font['.']));
        font[c.code] = g;
    }
    if (font['?'].present) font[0xA8] = Turned(font['?']);
    if (font['!'].present) font[0xAD] = Turned(font['!']);
}

}  // namespace fontgen
