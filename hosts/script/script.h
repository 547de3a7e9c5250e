// The script driver's host: runs the program headless in emulated time,
// feeding keys and the mouse from a script and taking shots on request.
#pragma once

#include <cstdio>
#include <string>

#include "host.h"
#include "mouse_input.h"
#include "pad_input.h"
#include "speaker_wave.h"
#include "wav_writer.h"

class ScriptHost : public Host {
public:
    // Reads commands from script (a file or stdin); writes speaker changes to soundLog if given.
    ScriptHost(std::FILE* script, std::FILE* soundLog);
    // Writes what the speaker sounds, through the model, to a WAV file at rate; false when
    // path cannot be written.
    bool RecordSound(const std::string& path, int samplesPerSecond, speaker_model::Model model);
    void Advance(uint64_t nowMicros) override;
    void SpeakerChanged(uint64_t nowMicros, int hz) override;
    // A frame of emulated time for each change on fd, or for each half second it stays quiet.
    uint64_t AwaitReadable(int fd, uint64_t nowMicros) override;
    void Shutdown() override;

private:
    // Runs commands (none of which takes emulated time) until a wait or an until
    // sets the next deadline; ends the run at the end of the script.
    void RunUntilWait(uint64_t now);
    void Execute(const std::string& line, uint64_t now);
    // Starts waiting for what an until line names.
    void StartUntil(const std::string& arguments, uint64_t now);
    // Whether it shows; ends the run when the wait has given up.
    bool UntilSeen(uint64_t now);

    // What an until line waits for, looked at frame by frame.
    struct Awaited {
        enum class Kind { None, Pixel, Pointer, Text } kind = Kind::None;
        int x = 0, y = 0, colour = 0;
        bool otherColour = false;  // any colour but colour (!COLOUR)
        std::string text;
        uint64_t mouseReadsAtStart = 0;  // pointer: the program's mouse reads when the wait began
        bool readBeforeLastLook = false;  // pointer: the program had read the mouse by the last look
        uint64_t giveUpAt = 0;
        long millis = 0;
        int line = 0;
        std::string what;  // the until line, for the message when it gives up
    };

    std::FILE* script_;
    std::FILE* soundLog_;
    uint64_t deadline_ = 0;
    int lineNumber_ = 0;
    MouseInput mouse_;
    uint64_t nextFrame_ = 0;
    pad::PadInput pad_{mouse_};
    Awaited awaited_;
    bool recording_ = false;
    SpeakerWave wave_;
    WavWriter wav_;
    std::vector<float> samples_;
};

// The key a script names: a single character or Enter, Esc, F1 … (false if unknown).
bool ScriptKey(const std::string& name, uint8_t& ch, uint8_t& scan);
