#include "web_check.h"

#include <emscripten.h>

#include <optional>
#include <string>

#include "player.h"
#include "replay_file.h"
#include "replay_shelf.h"

// The frame's side (web/replay_check.js).
EM_JS(int, web_check_mode, (), { return TriquelCheck.inside ? 1 : 0; });
// Waits for the next replay and writes it to path.
EM_ASYNC_JS(void, web_check_next, (const char* path), { await TriquelCheck.next(UTF8ToString(path)); });
// The page's turn; comes back once the page is neither hidden nor showing a replay.
EM_ASYNC_JS(void, web_check_turn, (), { await TriquelCheck.turn(); });
// What the play computed (DescribeResult's last line), whether the file claims it;
// or, when it could not be played, why (Spanish).
EM_JS(void, web_check_done, (const char* result, int agrees, const char* error), {
    TriquelCheck.done(UTF8ToString(result), agrees !== 0, UTF8ToString(error));
});

namespace {

constexpr const char* CheckedFile = "/checked.rep";
// Work between two of the page's turns: the page's own program keeps its frames
// beside it, and no turn comes near what a browser counts as a long task (50 ms).
constexpr double SliceMs = 8;

}  // namespace

bool web_check::Checking() { return web_check_mode() != 0; }

void web_check::Run()
{
    for (;;) {
        web_check_next(CheckedFile);
        std::string error;
        std::optional<replay::Replay> replay = replay::LoadReplay(CheckedFile, error);
        if (replay && !replay::Playable(*replay, error)) replay.reset();
        if (!replay) {
            web_check_done("", 0, error.c_str());
            continue;
        }
        double sliceStart = emscripten_get_now();
        replay::PlayOptions options;
        options.onFrame = [&sliceStart](uint64_t) {
            if (emscripten_get_now() - sliceStart < SliceMs) return;
            web_check_turn();
            sliceStart = emscripten_get_now();
        };
        const replay::PlayOutcome outcome = replay::Play(*replay, options);
        if (!outcome.error.empty()) {
            web_check_done("", 0, outcome.error.c_str());
            continue;
        }
        const std::string result = replay::DescribeResult(outcome.result).back();
        web_check_done(result.c_str(), replay::FirstDifference(replay->claim, outcome.result).empty(), "");
    }
}
