// The launcher's share of the installed set: the players' notes, the data
// file with copies of the information texts, and the fractal table.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "datagen.h"
#include "installed_set.h"

namespace {

// Code page 437 with CR LF line ends, as players' notes were shipped.
constexpr const char* notesText =
    "                    TRIQUEL V1.1 - Tres juegos en uno\n"
    "                 (C) 1994 Rafael Navarro Serrano\n"
    "\n"
    "Gracias por probar TRIQUEL. Este disco trae tres juegos para tu PC con\n"
    "tarjeta VGA, y todos se eligen desde el mismo menú.\n"
    "\n"
    "PARA EMPEZAR\n"
    "  Escribe TRIQUEL y pulsa Intro en el directorio donde lo has copiado.\n"
    "  En el menú pulsa la letra del juego o haz clic en su botón:\n"
    "\n"
    "    B  Bloquerama   Caen piezas de cuatro bloques. Completa filas para\n"
    "                    borrarlas; cada diez filas todo va más deprisa.\n"
    "    M  Mabo         Caen tríos de bolas de colores. Junta tres o más del\n"
    "                    mismo color en línea, en cualquier dirección.\n"
    "    D  Dinamitorio  Busca las minas con el ratón sin pisar ninguna.\n"
    "    S  Información sobre el programa.\n"
    "    E  (o Esc) Salir.\n"
    "\n"
    "  En los juegos la tecla Q te lleva al DOS; escribe EXIT para volver.\n"
    "\n"
    "ARCHIVOS\n"
    "  TRIQUEL necesita todos sus archivos tal como vienen en el disco:\n"
    "  LEEME.TXT, TRIQUEL.DAT, FRACTAL.DAT, BLOQUES.IMG, FONDO.IMG y\n"
    "  MABO.PAN. Si falta alguno, o si se ha cambiado, el programa no\n"
    "  arranca. Los récords se guardan en Records.Blq y record.mab, y la\n"
    "  configuración del Dinamitorio en Config.dat.\n"
    "\n"
    "Puedes copiar y regalar TRIQUEL a tus amigos siempre que copies todos\n"
    "los archivos juntos y sin cambiar nada. ¡Que te diviertas!\n";

Bytes NotesFile()
{
    std::string text = Cp437(notesText);
    Bytes out;
    for (char ch : text) {
        if (ch == '\n') out.push_back('\r');
        out.push_back(uint8_t(ch));
    }
    return out;
}

// The seventeen copies the installation check reads, in its order.
std::vector<std::string> DataFileCopies()
{
    std::string line1 = Cp437(installed::textLines[0]);
    std::string line2 = Cp437(installed::textLines[1]);
    std::string line6 = Cp437(installed::textLines[5]);
    std::string line7 = Cp437(installed::textLines[6]);
    std::string tail = line2.substr(line2.size() - 7, 6);
    std::vector<std::string> copies(8, line1.substr(0, 12));
    copies.push_back(line1 + line2);
    copies.push_back(tail);
    for (int i = 0; i < 3; ++i) copies.push_back(line6);
    for (int i = 0; i < 3; ++i) copies.push_back(line7);
    copies.push_back(tail);
    return copies;
}

// Filler that looks like the rest of a data file, with the copies at their positions.
Bytes DataFile()
{
    Bytes out(installed::fileSizes[1]);
    uint32_t seed = 0x1994A11Bu;
    for (uint8_t& b : out) {
        seed = seed * 134775813u + 1u;
        b = uint8_t(seed >> 24);
    }
    std::vector<bool> taken(out.size(), false);
    std::vector<std::string> copies = DataFileCopies();
    for (std::size_t i = 0; i < copies.size(); ++i) {
        std::size_t at = installed::textPositions[i] - 1u;
        if (at + copies[i].size() > out.size()) {
            std::fprintf(stderr, "datagen: text copy %zu does not fit the data file\n", i + 1);
            std::exit(1);
        }
        for (std::size_t k = 0; k < copies[i].size(); ++k) {
            if (taken[at + k]) {
                std::fprintf(stderr, "datagen: text copy %zu overlaps another\n", i + 1);
                std::exit(1);
            }
            taken[at + k] = true;
            out[at + k] = uint8_t(copies[i][k]);
        }
    }
    return out;
}

// The fractal spells the program's name: every stroke of every letter is an
// affine copy of the whole word's box, so each stroke is made of small words.
// A stroke is a parallelogram: a corner and the two edges that the box's
// width and height go to, in letter coordinates (letters 5 high).
struct Stroke {
    double ox, oy, ux, uy, vx, vy;
};
struct Letter {
    double width;
    std::vector<Stroke> strokes;
};

constexpr double Stem = 0.26;  // width of an upright stroke
constexpr double Bar = 0.62;   // height of a crossbar
constexpr double Gap = 0.40;   // between letters
constexpr double Top = 5.0;
constexpr double Tail = -0.55; // how far the Q's tail reaches below the line

Stroke Box(double x0, double y0, double x1, double y1) { return {x0, y0, x1 - x0, 0, 0, y1 - y0}; }
// A slanted upright stroke with level ends: bottom-left corner, top-left corner, width.
Stroke Slant(double xb, double yb, double xt, double yt, double w) { return {xb, yb, w, 0, xt - xb, yt - yb}; }

std::vector<Letter> Word()
{
    const double w = 1.2;
    return {
        {w, {Box(0, Top - Bar, w, Top), Box(w / 2 - Stem / 2, 0, w / 2 + Stem / 2, Top - Bar)}},  // T
        {w,
         {Box(0, 0, Stem, Top), Box(Stem, Top - Bar, w - Stem, Top), Box(w - Stem, 2.4, w, Top),
          Box(Stem, 1.9, w - Stem, 1.9 + Bar), Slant(w - Stem - 0.05, 0, 0.45, 1.9, Stem + 0.05)}},  // R
        {Stem, {Box(0, 0, Stem, Top)}},  // I
        {w,
         {Box(0, 0, Stem, Top), Box(Stem, Top - Bar, w - Stem, Top), Box(w - Stem, 0.25, w, Top),
          {0, 0, 1.55, Tail, 0, Bar}}},  // Q, its bottom running out into the tail
        {w, {Box(0, Bar, Stem, Top), Box(w - Stem, Bar, w, Top), Box(0, 0, w, Bar)}},  // U
        {1.0, {Box(0, 0, Stem, Top), Box(Stem, Top - Bar, 1.0, Top), Box(Stem, 2.5 - Bar / 2, 0.85, 2.5 + Bar / 2),
               Box(Stem, 0, 1.0, Bar)}},  // E
        {1.0, {Box(0, 0, Stem, Top), Box(Stem, 0, 1.0, Bar)}},  // L
    };
}

Bytes FractalFile()
{
    std::vector<Letter> word = Word();
    double width = -Gap;
    for (const Letter& l : word) width += l.width + Gap;
    // The word is centred on x = 0, where the polar mapping puts the top of the arch.
    const double x0 = -width / 2, y0 = Tail, height = Top - Tail;
    std::vector<std::array<double, 7>> rows;
    double x = x0;
    for (const Letter& l : word) {
        for (const Stroke& s : l.strokes) {
            double a = s.ux / width, c = s.uy / width, b = s.vx / height, d = s.vy / height;
            double e = (s.ox + x) - a * x0 - b * y0;
            double f = s.oy - c * x0 - d * y0;
            rows.push_back({a, b, c, d, e, f, std::fabs(a * d - b * c)});
        }
        x += l.width + Gap;
    }
    if (rows.size() != 21) {
        std::fprintf(stderr, "datagen: the fractal needs 21 maps, the word has %zu\n", rows.size());
        std::exit(1);
    }
    // Each stroke is chosen in proportion to its area, so the strokes fill evenly.
    double total = 0;
    for (const auto& r : rows) total += r[6];
    for (auto& r : rows) r[6] /= total;
    Bytes out(882);
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (int v = 0; v < 7; ++v) DoubleToReal6(rows[k][v], &out[42 * k + 6 * v]);
    return out;
}

void WriteChecked(const std::string& dir, int number, const Bytes& bytes)
{
    if (bytes.size() != installed::fileSizes[number - 1]) {
        std::fprintf(stderr, "datagen: %s is %zu bytes, the installed set expects %u\n",
                     std::string(installed::fileNames[number - 1]).c_str(), bytes.size(),
                     unsigned(installed::fileSizes[number - 1]));
        std::exit(1);
    }
    WriteGameFile(dir, std::string(installed::fileNames[number - 1]), bytes);
}

}  // namespace

void MakeLauncherFiles(const std::string& dir)
{
    WriteChecked(dir, 1, NotesFile());
    WriteChecked(dir, 2, DataFile());
    WriteChecked(dir, 3, FractalFile());
}
