// What the machine asks of its host: the window, the page or the headless
// script driver. The defaults and the host in charge are in host.cpp.
#pragma once

#include <cstdint>

class Host {
public:
    virtual ~Host() = default;
    // Emulated time moved on to now: present, take input, keep pace, run the script.
    virtual void Advance(uint64_t nowMicros) = 0;
    // The speaker changed to hz (0 for silence).
    virtual void SpeakerChanged(uint64_t nowMicros, int hz) = 0;
    // Waits until fd (−1 for none) has something to read or about a frame has passed,
    // while the host goes on presenting and taking input; gives the emulated
    // microseconds that passed. The default just waits a frame on fd.
    virtual uint64_t AwaitReadable(int fd, uint64_t nowMicros);
    // The program ended with the exit code: a host may keep its last screen up
    // until the player has seen it. Shutdown follows.
    virtual void ProgramEnded(int /*exitCode*/) {}
    // A file was saved whole (SaveWholeFile): a host whose files are not on a disk
    // makes the change lasting before the program goes on.
    virtual void FileSaved() {}
    // The program is ending: give back the window, audio and whatever else is held.
    virtual void Shutdown() = 0;
};

// The host in charge; none in plain unit tests.
void SetHost(Host* host);
Host* CurrentHost();
