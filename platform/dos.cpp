#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <cstdlib>

#include "console.h"
#include "graphics.h"
#include "host.h"
#include "input_tap.h"
#include "keyboard.h"
#include "machine.h"
#include "machine_parts.h"
#include "pacing.h"
#include "screen_state.h"
#include "textscreen.h"

namespace {
bool catchHalts = false;

[[noreturn]] void End(int code)
{
    NoSound();
    std::fflush(stdout);
    // Thrown before the host is touched, so the catcher still has a working host and can go on.
    if (catchHalts) throw machine::ProgramEnded{code};
    machine::ProgramEnding();
    if (Host* h = CurrentHost()) {
        h->ProgramEnded(code);
        h->Shutdown();
    }
    SetBreakIgnored(false);  // the break handling the program found, back in place
    std::exit(code);
}
}  // namespace

void Halt(int code) { End(code); }

void RunError(int code)
{
    // The code address: where the failing call was made, as an offset in the program.
    void* site = __builtin_return_address(0);
    uintptr_t offset = 0;
    Dl_info info{};
    if (dladdr(site, &info) != 0 && info.dli_fbase) offset = uintptr_t(site) - uintptr_t(info.dli_fbase);
    char text[64];
    // The offset is split into two 16-bit halves: 0x12345 prints as 0001:2345. If the lookup fails
    // it prints as 0000:0000.
    std::snprintf(text, sizeof text, "Runtime error %d at %04X:%04X.", code, unsigned(offset >> 16) & 0xFFFF,
                  unsigned(offset) & 0xFFFF);
    // Back to text mode first, so that the message lands on a screen that shows text.
    if (ingraphmode()) restorecrtmode();
    WriteLn(text);
    End(code);
}

namespace {
// The blocks held, each with the number of its taking.
std::map<void*, uint64_t> heldBlocks;
uint64_t blocksTaken = 0;
}  // namespace

void* GetMem(std::size_t n)
{
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p) RunError(203);
    heldBlocks[p] = ++blocksTaken;
    return p;
}

void FreeMem(void* block, std::size_t /*n*/)
{
    heldBlocks.erase(block);
    std::free(block);
}

namespace machine {
uint64_t BlockMark() { return blocksTaken; }
std::size_t BlocksHeld() { return heldBlocks.size(); }
void FreeBlocksAfter(uint64_t mark)
{
    for (auto it = heldBlocks.begin(); it != heldBlocks.end();) {
        if (it->second > mark) {
            std::free(it->first);
            it = heldBlocks.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace machine

// Ignoring saves the handling in place; ending the ignoring puts that back.
void SetBreakIgnored(bool on)
{
    static struct sigaction savedInterrupt, savedQuit;
    static bool saved = false;
    // A second call to ignore must not save again, or the ignoring itself would be stored as the
    // handling to put back.
    if (on && !saved) {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &savedInterrupt);
        sigaction(SIGQUIT, &ignore, &savedQuit);
        saved = true;
    } else if (!on && saved) {
        sigaction(SIGINT, &savedInterrupt, nullptr);
        sigaction(SIGQUIT, &savedQuit, nullptr);
        saved = false;
    }
}

namespace machine {
void CatchHalts(bool on) { catchHalts = on; }

void Reset()
{
    screen::ResetGraphics();
    screen::graphicsMode = false;
    textscreen::Reset();
    keyboard::Reset();
    WantInput(InputKind::Nothing);
    ResetMouse();
    NoSound();
    pacing::ResetClock();
    SetIOChecking(true);
    // Reading the result clears an error left by the previous program.
    IOResult();
}
}  // namespace machine
