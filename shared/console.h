// The machine's services: text console, keyboard, speaker, clock, files,
// memory, the command interpreter, program end, random numbers and reals.
// Keyboard polls, mouse reads and time-of-day reads cost a little emulated
// time each; Delay costs its milliseconds. Nothing else takes time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Text console (80 × 25) (platform/textscreen.cpp) ----------------------
void ClrScr();
// Column and row count from 1.
void GotoXY(int column, int row);
void TextColor(int colour);
void TextBackground(int colour);
// Writes code page 437 text at the cursor (also copied to standard output as UTF-8).
void Write(const std::string& text);
void WriteLn(const std::string& text = "");
// Reads a line with echo; Backspace edits, Enter ends (not part of the result).
std::string ReadLn();

// ---- Keyboard (platform/keyboard.cpp) --------------------------------------
// True while a key, or the second code of an extended key, is waiting.
bool KeyPressed();
// One character, no echo; waits for a key. An extended key gives 0, then its scan code.
uint8_t ReadKey();
// 'a'–'z' to 'A'–'Z'; every other character unchanged.
uint8_t UpCase(uint8_t ch);

// ---- What the screen reads (platform/input_wants.cpp) -----------------------
// How the loop waiting for input now reads it, so that a host can offer other
// ways in (a game controller, keys on a touch screen) that give the same codes.
enum class InputKind : uint8_t {
    Nothing,   // reads nothing for now (a countdown, an animation)
    PlayKeys,  // keys as a game in play reads them, held down and repeated
    Answer,    // one of the keys answers a question
    AnyKey,    // any key goes on
    Text,      // typed text; the keys are those read besides the characters (Enter, Backspace …)
    Digits,    // typed digits; the keys are those read besides the digits
    Mouse,     // the pointer and its buttons, and the keys
};
// Says, as a loop begins to wait, how it reads input and which keys it acts on:
// their codes in the key buffer, a letter as typed without Shift (where the loop
// takes either case, the lower one is listed). Cheap when nothing changes.
void WantInput(InputKind kind, std::string_view keys = {});

// ---- Speaker (platform/speaker.cpp) ----------------------------------------
void Sound(int hz);
void NoSound();

// ---- Clock (platform/clock.cpp) --------------------------------------------
// Waits ms milliseconds of emulated time.
void Delay(int ms);
void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);
// Day of week 0 = Sunday.
void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek);

// ---- Files (platform/files.cpp) --------------------------------------------
// A file variable. Names are used as given, in the current directory.
struct File {
    std::string name;
    int fd = -1;
    uint32_t recordSize = 128;
};
void Assign(File& f, const std::string& name);
// Opens an existing regular file for reading; anything else is missing (error 2).
void Reset(File& f, uint32_t recordSize);
// Reads count records; reading past the end is error 100.
void BlockRead(File& f, void* buffer, uint32_t count);
// Reads up to count records and tells how many whole ones came.
void BlockRead(File& f, void* buffer, uint32_t count, uint32_t& done);
void Seek(File& f, int32_t record);
int32_t FileSize(File& f);
void Close(File& f);
// The file's time stamp in the DOS packed date-and-time form (UTC).
void GetFTime(File& f, uint32_t& stamp);
// Replaces the file name stands for (through any links) by size bytes, whole:
// they go to a new file of a unique name starting with newName beside it, synced,
// then renamed over it. A read-only file or a failed rename is error 5, a failed
// write 101; the old file stays, and a file already named newName is left alone.
void SaveWholeFile(const std::string& name, const std::string& newName, const void* bytes, uint32_t size);
// {$I+} / {$I-}: with checking on, a failure ends the program with the runtime error report.
void SetIOChecking(bool on);
// The error of the last file operation (0 if none), then reset to 0.
int IOResult();

// ---- Memory (platform/dos.cpp) ---------------------------------------------
// A block of n bytes; running out ends the program with runtime error 203.
void* GetMem(std::size_t n);
void FreeMem(void* block, std::size_t n);

// ---- DOS (platform/command_prompt.cpp, platform/dos.cpp) -------------------
// Runs the command interpreter on the text screen until the player types EXIT.
void RunCommandInterpreter();
// Ends the program with an exit code, giving back everything the layer holds.
[[noreturn]] void Halt(int code);
// Ends the program with "Runtime error N at SSSS:OOOO." and exit code N.
[[noreturn]] void RunError(int code);
// Ctrl-Break and terminal break signals are ignored while on.
void SetBreakIgnored(bool on);

// ---- Mouse driver (interrupt 33h) (platform/mouse_driver.cpp) --------------
// Functions 1 show, 2 hide, 3 read (bx buttons, cx x, dx y), 7 x range, 8 y range.
void MouseInterrupt(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

// ---- Random numbers (platform/random_real.cpp) -----------------------------
extern uint32_t RandSeed;
// seed := seed × 134775813 + 1; (seed div 65536) mod n; 0 for n = 0.
uint16_t Random(uint16_t n);
// Seeds from the time of day.
void Randomize();

// ---- Reals (platform/random_real.cpp) --------------------------------------
// Arithmetic is done in double; 6-byte reals are decoded and encoded exactly.
double Real6ToDouble(const uint8_t bytes[6]);
// Rounds to the nearest 6-byte real (zero for values below its range).
void DoubleToReal6(double value, uint8_t bytes[6]);
// Nearest integer, halves away from zero.
int32_t Round(double value);

// ---- Code page 437 (platform/cp437.cpp) ------------------------------------
// UTF-8 to code page 437 (characters without a code become '?').
std::string Cp437(std::string_view utf8);
std::string Utf8FromCp437(std::string_view cp437);
