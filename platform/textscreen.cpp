/*
 * Keeps the text screen as a grid of character and attribute cells with a cursor, and copies
 * written text to standard output. Put changes the cells and Echo feeds the stream, so code that
 * writes text has to call both. stdoutLineOpen tells whether the echoed text still lacks its line
 * end, which a mode switch or a jump to another row then supplies. The revision rises when cells
 * are written, but not when only the cursor or the attribute moves.
 */
#include "textscreen.h"

#include <stdio_ext.h>

#include <cstdio>

#include "console.h"
#include "key_codes.h"
#include "keyboard.h"

namespace {
textscreen::Cell cells[textscreen::Rows][textscreen::Columns];
int column = 0, row = 0;
uint8_t attribute = 0x07;
bool stdoutLineOpen = false;
uint64_t revision = 0;  // counts every change of the cells

void Scroll()
{
    ++revision;
    for (int r = 1; r < textscreen::Rows; ++r)
        for (int c = 0; c < textscreen::Columns; ++c) cells[r - 1][c] = cells[r][c];
    // The fresh bottom row takes the current attribute, so it shows the background colour now set.
    for (int c = 0; c < textscreen::Columns; ++c) cells[textscreen::Rows - 1][c] = {' ', attribute};
}

void NewLine()
{
    column = 0;
    if (++row >= textscreen::Rows) {
        row = textscreen::Rows - 1;
        Scroll();
    }
}

bool echoing = true;

void Echo(const std::string& cp437)
{
    if (!echoing) return;
    std::string utf8 = Utf8FromCp437(cp437);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    // Where the host made standard output never wait, a reader that does not keep
    // up loses this copy of the screen's text: the screen itself has it.
    if (std::fflush(stdout) != 0) {
        // Drops what the failed flush left in the buffer, which would otherwise go out ahead of
        // later text.
        __fpurge(stdout);
        std::clearerr(stdout);
    }
}

void Put(uint8_t ch)
{
    switch (ch) {
    case '\r': column = 0; return;
    case '\n': NewLine(); return;
    case 7: return;
    case keys::Backspace: if (column > 0) --column; return;
    default: break;
    }
    cells[row][column] = {ch, attribute};
    ++revision;
    // Wraps as soon as the last column is filled, so column stays between 0 and 79 for the next
    // write. A character in the bottom right cell therefore scrolls the screen at once.
    if (++column >= textscreen::Columns) NewLine();
}
}  // namespace

namespace textscreen {

const Cell& At(int c, int r) { return cells[r][c]; }
int CursorColumn() { return column; }
int CursorRow() { return row; }
// A mode switch blanks the text screen, as setting a video mode does.
void Show()
{
    for (auto& r : cells)
        for (auto& c : r) c = {' ', 0x07};
    column = row = 0;
    ++revision;
    if (stdoutLineOpen) Echo("\n");
    stdoutLineOpen = false;
}

void Reset()
{
    attribute = 0x07;
    for (auto& r : cells)
        for (auto& c : r) c = {' ', attribute};
    column = row = 0;
    stdoutLineOpen = false;
    ++revision;
}

uint64_t Revision() { return revision; }
void SetEcho(bool on) { echoing = on; }

bool Blank()
{
    for (const auto& r : cells)
        for (const Cell& c : r)
            if ((c.ch != ' ' && c.ch != 0) || (c.attribute & 0x70) != 0) return false;
    return true;
}

std::string Dump()
{
    std::string out;
    for (int r = 0; r < Rows; ++r) {
        std::string line;
        for (int c = 0; c < Columns; ++c) line += char(cells[r][c].ch);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += Utf8FromCp437(line) + "\n";
    }
    return out;
}

}  // namespace textscreen

void ClrScr()
{
    for (auto& r : cells)
        for (auto& c : r) c = {' ', attribute};
    column = row = 0;
    ++revision;
}

void GotoXY(int c, int r)
{
    if (c < 1 || c > textscreen::Columns || r < 1 || r > textscreen::Rows) return;
    // The stream cannot follow a cursor jump, so leaving the row ends the line there; a move
    // within the row sends nothing.
    if (r - 1 != row && stdoutLineOpen) {
        Echo("\n");
        stdoutLineOpen = false;
    }
    column = c - 1;
    row = r - 1;
}

void TextColor(int colour) { attribute = uint8_t((attribute & 0xF0) | (colour & 0x0F)); }
// Three bits are kept for the background: colour 9 becomes 1, and the attribute's top bit is
// cleared.
void TextBackground(int colour) { attribute = uint8_t((attribute & 0x0F) | ((colour & 0x07) << 4)); }

void Write(const std::string& text)
{
    for (char ch : text) Put(uint8_t(ch));
    if (!text.empty()) {
        Echo(text);
        stdoutLineOpen = text.back() != '\n';
    }
}

void WriteLn(const std::string& text)
{
    Write(text);
    Put('\r');
    Put('\n');
    Echo("\n");
    stdoutLineOpen = false;
}

std::string ReadLn()
{
    std::string line;
    constexpr char reads[] = {keys::Enter, keys::Backspace};
    WantInput(InputKind::Text, {reads, sizeof reads});
    for (;;) {
        uint8_t ch = ReadKey();
        if (ch == 0) {
            // Takes the scan code off as well; left in place, it would be read next as a typed
            // character.
            ReadKey();
            continue;
        }
        if (ch == keys::Enter) break;
        if (ch == keys::Backspace) {
            if (!line.empty()) {
                line.pop_back();
                if (column > 0) --column;
                cells[row][column] = {' ', attribute};
                ++revision;
                // A backspace only moves the terminal's cursor, so a blank covers the character
                // and a second one steps back again.
                Echo("\b \b");
            }
            continue;
        }
        // Control characters are ignored, and once the line holds 127 characters further ones are
        // dropped without echo; Backspace and Enter still work, being handled above.
        if (ch < 32 || line.size() >= 127) continue;
        line += char(ch);
        Put(ch);
        Echo(std::string(1, char(ch)));
    }
    Put('\r');
    Put('\n');
    Echo("\n");
    stdoutLineOpen = false;
    return line;
}
