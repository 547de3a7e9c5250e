#include "replay_file.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "console.h"
#include "games.h"
#include "installed_set.h"
#include "screen_state.h"
#include "textscreen.h"

namespace replay {

namespace {

constexpr std::string_view Magic = "TRQRPLY\x1a";

uint32_t Crc32(std::string_view bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint64_t Zig(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
int64_t Unzig(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

class Writer {
public:
    void Var(uint64_t v)
    {
        while (v >= 0x80) {
            out += char(uint8_t(v) | 0x80);
            v >>= 7;
        }
        out += char(v);
    }
    void Signed(int64_t v) { Var(Zig(v)); }
    void Fixed(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) out += char(uint8_t(v >> (8 * i)));
    }
    void Text(std::string_view s)
    {
        Var(s.size());
        out += s;
    }
    std::string out;
};

// Reads what Writer wrote; the first fault sets error and every later read gives 0.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    uint64_t Var()
    {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ >= in_.size()) return Fail("El archivo de repetición está incompleto.");
            const uint8_t b = uint8_t(in_[pos_++]);
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail("El archivo de repetición está dañado.");
    }
    int64_t Signed() { return Unzig(Var()); }
    // A number that must lie in lo..hi.
    int64_t Bounded(int64_t lo, int64_t hi)
    {
        const int64_t v = Signed();
        if (error.empty() && (v < lo || v > hi)) Fail("El archivo de repetición tiene un valor fuera de lo posible.");
        return error.empty() ? v : 0;
    }
    uint64_t Fixed(int bytes)
    {
        if (in_.size() - pos_ < std::size_t(bytes)) return Fail("El archivo de repetición está incompleto.");
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t(uint8_t(in_[pos_++])) << (8 * i);
        return v;
    }
    std::string Text(std::size_t limit, const char* tooLong)
    {
        const uint64_t n = Var();
        if (!error.empty()) return {};
        if (n > limit) {
            Fail(tooLong);
            return {};
        }
        if (in_.size() - pos_ < n) {
            Fail("El archivo de repetición está incompleto.");
            return {};
        }
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    bool AtEnd() const { return pos_ == in_.size(); }
    uint64_t Fail(const std::string& why)
    {
        if (error.empty()) error = why;
        return 0;
    }
    std::string error;

private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

void WriteStart(Writer& w, const machine::StartState& s)
{
    for (int v : {s.year, s.month, s.day, s.hour, s.minute, s.second}) w.Signed(v);
    w.Signed(s.forwardHundredths);
    w.Var(s.nowMicros);
    w.Signed(int64_t(s.nanosOwed));
    w.Signed(int64_t(s.pollCostNanos));
    w.Fixed(s.randSeed, 4);
    for (int v : {s.pointerCounter, s.mouseX, s.mouseY, s.mouseButtons, s.minX, s.maxX, s.minY, s.maxY}) w.Signed(v);
    w.Text(s.keys);
    w.Signed(s.pendingScan);
    for (int v : {s.colour, s.fillColour, s.background, s.font, s.textSize, s.horizontal, s.vertical}) w.Signed(v);
    w.Signed(s.graphicsMode);
    w.Signed(s.speakerHz);
}

machine::StartState ReadStart(Reader& r)
{
    machine::StartState s;
    s.year = int(r.Bounded(1980, 2999));
    s.month = int(r.Bounded(1, 12));
    s.day = int(r.Bounded(1, 31));
    s.hour = int(r.Bounded(0, 23));
    s.minute = int(r.Bounded(0, 59));
    s.second = int(r.Bounded(0, 59));
    s.forwardHundredths = r.Bounded(0, int64_t(100) * 3600 * 24 * 366 * 100);
    s.nowMicros = r.Var();
    if (s.nowMicros > 100 * MaxDurationMicros) r.Fail("La repetición empieza en un momento absurdo.");
    s.nanosOwed = uint64_t(r.Bounded(0, 999));
    s.pollCostNanos = uint64_t(r.Bounded(0, INT64_MAX));
    if (r.error.empty() && (s.pollCostNanos < MinPollCostNanos || s.pollCostNanos > MaxPollCostNanos))
        r.Fail("La repetición dice venir de una máquina de una velocidad imposible.");
    s.randSeed = uint32_t(r.Fixed(4));
    // The driver's hide counter only goes down from shown (0), its ranges are the 16-bit
    // numbers a program sets, the place lies within them and it reads two buttons.
    s.pointerCounter = int(r.Bounded(-32768, 0));
    for (int* v : {&s.mouseX, &s.mouseY}) *v = int(r.Bounded(-32768, 32767));
    s.mouseButtons = int(r.Bounded(0, 3));
    for (int* v : {&s.minX, &s.maxX, &s.minY, &s.maxY}) *v = int(r.Bounded(-32768, 32767));
    if (r.error.empty() && (s.minX > s.maxX || s.minY > s.maxY || s.mouseX < s.minX || s.mouseX > s.maxX ||
                            s.mouseY < s.minY || s.mouseY > s.maxY))
        r.Fail("La repetición empieza con el ratón en un sitio absurdo.");
    s.keys = r.Text(30, "La repetición empieza con más teclas de las que caben.");
    if (s.keys.size() % 2) r.Fail("El archivo de repetición está dañado.");
    s.pendingScan = int(r.Bounded(-1, 255));
    for (int* v : {&s.colour, &s.fillColour, &s.background, &s.font, &s.textSize, &s.horizontal, &s.vertical})
        *v = int(r.Bounded(0, 255));
    s.graphicsMode = r.Bounded(0, 1) != 0;
    s.speakerHz = int(r.Bounded(0, 65535));  // what the timer can be asked for
    return s;
}

void WriteResult(Writer& w, const Result& c)
{
    w.Signed(uint8_t(c.game));
    w.Text(c.name);
    w.Signed(c.points);
    for (int v : {c.lines, c.pieces, c.level, c.width, c.height, c.mines, c.minutes, c.seconds}) w.Signed(v);
    w.Signed(uint8_t(c.outcome));
}

Result ReadResult(Reader& r)
{
    Result c;
    c.game = machine::Game(r.Bounded(1, UINT8_MAX));
    if (r.error.empty() && !games::Find(c.game)) r.Fail("El archivo de repetición tiene un valor fuera de lo posible.");
    c.name = r.Text(MaxNameBytes, "El nombre del jugador de la repetición es demasiado largo.");
    c.points = int32_t(r.Bounded(INT32_MIN, INT32_MAX));
    for (int* v : {&c.lines, &c.pieces, &c.level, &c.width, &c.height, &c.mines, &c.minutes, &c.seconds})
        *v = int(r.Bounded(-1000000, 1000000));
    c.outcome = Outcome(r.Bounded(0, 2));
    return c;
}

}  // namespace

std::string Encode(const Replay& replay)
{
    Writer w;
    w.out = Magic;
    w.Var(replay.formatVersion);
    w.Var(replay.behaviourVersion);
    w.Text(replay.programVersion);
    w.Fixed(replay.installedSet, 8);
    WriteStart(w, replay.start);
    w.Var(replay.files.size());
    for (const KeptFile& f : replay.files) {
        w.Text(f.name);
        w.Signed(f.present);
        w.Text(f.bytes);
    }
    w.Text(replay.carried);
    WriteResult(w, replay.claim);
    w.Var(replay.durationMicros);
    w.Signed(replay.returned);
    w.Var(replay.events.size());
    uint64_t last = 0;
    int lastX = 320, lastY = 240;
    for (const Event& e : replay.events) {
        w.Var((e.micros - last) << 4 | uint64_t(e.duringWait) << 3 | uint64_t(e.kind));
        last = e.micros;
        switch (e.kind) {
        case EventKind::Key: w.Var(uint64_t(e.a & 0xFF) | uint64_t(e.b & 0xFF) << 8); break;
        case EventKind::Flush: break;
        case EventKind::Mouse:
            w.Signed(e.a - lastX);
            w.Signed(e.b - lastY);
            w.Signed(e.c);
            lastX = e.a, lastY = e.b;
            break;
        case EventKind::ClockForward:
        case EventKind::Wait: w.Signed(e.a); break;
        case EventKind::CommandEnd: break;
        }
    }
    w.Var(replay.screenSums.size());
    for (uint32_t sum : replay.screenSums) w.Fixed(sum, 4);
    w.Fixed(Crc32(w.out), 4);
    return w.out;
}

std::optional<Replay> Decode(std::string_view bytes, std::string& error)
{
    error.clear();
    if (bytes.size() > MaxFileBytes) {
        error = "El archivo de repetición es demasiado grande.";
        return std::nullopt;
    }
    if (bytes.empty()) {
        error = "El archivo de repetición está vacío.";
        return std::nullopt;
    }
    if (bytes.substr(0, Magic.size()) != Magic) {
        error = bytes.size() < Magic.size() && Magic.substr(0, bytes.size()) == bytes
                    ? "El archivo de repetición está incompleto."
                    : "No es un archivo de repetición de TRIQUEL.";
        return std::nullopt;
    }
    if (bytes.size() < Magic.size() + 4) {
        error = "El archivo de repetición está incompleto.";
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader check(bytes.substr(body.size()));
    Reader r(body.substr(Magic.size()));
    Replay replay;
    replay.formatVersion = uint32_t(r.Var());
    replay.behaviourVersion = uint32_t(r.Var());
    // The versions come before the checksum: a file of another layout may sum differently.
    if (r.error.empty() && (replay.formatVersion < FirstFormatVersion || replay.formatVersion > FormatVersion)) {
        error = "Esta repetición tiene un formato (" + std::to_string(replay.formatVersion) +
                ") que esta versión de TRIQUEL no sabe leer.";
        return std::nullopt;
    }
    if (check.Fixed(4) != Crc32(body)) {
        error = "El archivo de repetición está dañado o incompleto (su suma de comprobación no coincide).";
        return std::nullopt;
    }
    if (replay.behaviourVersion != BehaviourVersion) {
        error = "Esta repetición se grabó con el comportamiento " + std::to_string(replay.behaviourVersion) +
                " de los juegos; esta versión (" + std::to_string(BehaviourVersion) +
                ") no puede reproducirla exactamente.";
        return std::nullopt;
    }
    replay.programVersion = r.Text(32, "La versión del programa de la repetición es demasiado larga.");
    replay.installedSet = r.Fixed(8);
    replay.start = ReadStart(r);
    const uint64_t fileCount = r.Var();
    if (fileCount > games::KeptFiles().size()) r.Fail("La repetición guarda más archivos de los que usan los juegos.");
    for (uint64_t i = 0; i < fileCount && r.error.empty(); ++i) {
        KeptFile f;
        f.name = r.Text(16, "La repetición guarda un archivo que no es de los juegos.");
        f.present = r.Bounded(0, 1) != 0;
        f.bytes = r.Text(MaxKeptFileBytes, "La repetición guarda un archivo demasiado grande.");
        bool known = false;
        for (const std::string& name : games::KeptFiles()) known = known || name == f.name;
        for (const KeptFile& seen : replay.files) known = known && seen.name != f.name;
        if (!known) r.Fail("La repetición guarda un archivo que no es de los juegos.");
        replay.files.push_back(std::move(f));
    }
    replay.carried = r.Text(MaxCarriedBytes, "La repetición guarda demasiado estado del juego.");
    replay.claim = ReadResult(r);
    replay.durationMicros = r.Var();
    if (r.error.empty() && replay.durationMicros > MaxDurationMicros)
        r.Fail("La repetición dice durar más de un día.");
    replay.returned = r.Bounded(0, 1) != 0;
    const uint64_t eventCount = r.Var();
    if (r.error.empty() && eventCount > MaxEvents) r.Fail("La repetición tiene demasiadas entradas.");
    uint64_t at = 0;
    int x = 320, y = 240;
    // Keys put at one moment, since the last flush: a host's hand-over (or one during a wait).
    uint64_t keyMoment = UINT64_MAX;
    bool keyDuringWait = false;
    int keysAtOnce = 0;
    uint64_t endMoment = UINT64_MAX;
    int endsAtOnce = 0;
    for (uint64_t i = 0; i < eventCount && r.error.empty(); ++i) {
        const uint64_t head = r.Var();
        const uint64_t delta = head >> 4;
        if (delta > (uint64_t(1) << 58)) {
            r.Fail("Los tiempos de la repetición retroceden.");
            break;
        }
        at += delta;
        if (at > replay.durationMicros) {
            r.Fail("La repetición tiene una entrada en un momento absurdo, después de su final.");
            break;
        }
        Event e;
        e.micros = at;
        e.duringWait = (head >> 3) & 1;
        const uint64_t kind = head & 7;
        switch (kind) {
        case uint64_t(EventKind::Key): {
            const uint64_t code = r.Var();
            if (code > 0xFFFF) r.Fail("La repetición tiene una tecla que no existe.");
            e.a = int(code & 0xFF), e.b = int(code >> 8);
            if (at != keyMoment || e.duringWait != keyDuringWait) keyMoment = at, keyDuringWait = e.duringWait, keysAtOnce = 0;
            if (++keysAtOnce > MaxKeysAtOnce)
                r.Fail("La repetición tiene una avalancha de teclas (más de " + std::to_string(MaxKeysAtOnce) +
                       " a la vez, más de las que caben) que la máquina no pudo tomar.");
            break;
        }
        case uint64_t(EventKind::Flush): keysAtOnce = 0; break;
        case uint64_t(EventKind::Mouse):
            // The driver's place within its 16-bit ranges; earlier recordings kept the buttons raw.
            x += int(r.Bounded(-65535, 65535));
            y += int(r.Bounded(-65535, 65535));
            e.c = int(r.Bounded(0, 7));
            if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
                r.Fail("La repetición lleva el ratón a un sitio absurdo.");
            e.a = x, e.b = y;
            break;
        case uint64_t(EventKind::ClockForward):
            e.a = int(r.Bounded(1, 100 * 3600 * 24 * 30));
            break;
        case uint64_t(EventKind::Wait): e.a = int(r.Bounded(1, 600000000)); break;
        case uint64_t(EventKind::CommandEnd):
            if (replay.formatVersion < 2) {
                r.Fail("La repetición tiene una entrada de un tipo desconocido.");
                break;
            }
            // A command ends after its last wait, not inside one.
            if (e.duringWait) r.Fail("La repetición termina una orden en medio de una espera.");
            if (at != endMoment) endMoment = at, endsAtOnce = 0;
            if (++endsAtOnce > MaxCommandEndsAtOnce)
                r.Fail("La repetición tiene más órdenes terminadas a la vez de las que se pudieron escribir.");
            break;
        default: r.Fail("La repetición tiene una entrada de un tipo desconocido."); break;
        }
        e.kind = EventKind(kind);
        replay.events.push_back(e);
    }
    const uint64_t sumCount = r.Var();
    if (r.error.empty() && sumCount > replay.durationMicros / 1000000 + 1)
        r.Fail("La repetición tiene más comprobaciones que segundos.");
    for (uint64_t i = 0; i < sumCount && r.error.empty(); ++i) replay.screenSums.push_back(uint32_t(r.Fixed(4)));
    if (r.error.empty() && !r.AtEnd()) r.Fail("Sobran datos al final del archivo de repetición.");
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }
    return replay;
}

uint32_t Checksum(std::string_view bytes) { return Crc32(bytes); }

uint64_t InstalledSetIdentity()
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view bytes) {
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    };
    for (std::string_view name : installed::fileNames) {
        // Read in one call: a character at a time took tens of milliseconds in the page,
        // in one turn of the program, at the start of every game.
        std::ifstream in{std::string(name), std::ios::binary | std::ios::ate};
        const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
        if (size < 0) return 0;
        std::string bytes(std::size_t(size), '\0');
        if (!in.seekg(0) || !in.read(bytes.data(), std::streamsize(size))) return 0;
        mix(name);
        mix(std::to_string(bytes.size()));
        mix(bytes);
    }
    return h;
}

uint32_t ScreenSum()
{
    uint32_t h = 2166136261u;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 16777619u; };
    if (screen::graphicsMode) {
        // Two pixels a byte: the sum runs over the whole screen at every emulated second.
        const uint8_t* p = &screen::pixels[0][0];
        for (std::size_t i = 0; i < sizeof screen::pixels; i += 2) mix(uint8_t(p[i] << 4 | p[i + 1]));
    } else {
        for (int r = 0; r < textscreen::Rows; ++r)
            for (int c = 0; c < textscreen::Columns; ++c) {
                mix(textscreen::At(c, r).ch);
                mix(textscreen::At(c, r).attribute);
            }
    }
    return h;
}

void GameStartTime(const machine::StartState& s, int fields[6])
{
    namespace chrono = std::chrono;
    const auto at = chrono::sys_days(chrono::year(s.year) / s.month / s.day) + chrono::hours(s.hour) +
                    chrono::minutes(s.minute) + chrono::seconds(s.second) +
                    chrono::milliseconds(s.forwardHundredths * 10) +
                    chrono::seconds(int64_t(s.nowMicros / 1000000));
    const auto day = chrono::floor<chrono::days>(at);
    const chrono::year_month_day date(day);
    const chrono::hh_mm_ss inDay(chrono::floor<chrono::seconds>(at - day));
    fields[0] = int(date.year()), fields[1] = int(unsigned(date.month())), fields[2] = int(unsigned(date.day()));
    fields[3] = int(inDay.hours().count()), fields[4] = int(inDay.minutes().count());
    fields[5] = int(inDay.seconds().count());
}

std::vector<std::string> DescribeResult(const Result& r)
{
    return {"juego: " + games::Name(r.game), "nombre: " + Utf8FromCp437(r.name),
            "resultado: " + games::Describe(r, games::Wording::Line)};
}

}  // namespace replay
