/*
 * Plays one long scripted run and checks what the program reports it is reading at each stop. The
 * scripts in the table are joined into one, with a reading command after each, so a report belongs
 * to its step by position alone. The output is then cut back into reports and compared in order. A
 * step starts from whatever screen the one before it left open, so moving or removing one changes
 * what the later ones meet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_run.h"

namespace {

// The reading lines of a run, in order.
std::vector<std::string> Readings(const std::string& output)
{
    std::vector<std::string> lines;
    const std::string mark = "reading: ";
    // The search resumes just past the last mark. For "reading: any\n" at offset 0, at becomes 9,
    // the newline is found at 12, and substr(9, 3) gives "any". A last line without a newline is
    // taken whole, because substr stops at the end of the string.
    for (std::size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at)) {
        at += mark.size();
        lines.push_back(output.substr(at, output.find('\n', at) - at));
    }
    return lines;
}

// Every screen that waits for input, reached one after the other in one visit of
// each game, with what it says it reads. Waits are generous: drawing a screen may
// take emulated time.
TEST(InputWants, EachScreenSaysWhichKeysItReads)
{
    struct Step {
        const char* screen;
        const char* script;  // from the screen before, into this one
        const char* reading;
    };
    const std::vector<Step> steps = {
        {"menu", "wait 1000\n", "mouse b m d s e Esc"},
        {"information box", "key S\nwait 500\n", "any"},
        {"menu again", "key Enter\nwait 500\n", "mouse b m d s e Esc"},
        {"Bloquerama's name entry", "key B\nwait 1000\n", "text Enter Backspace Esc"},
        {"Bloquerama in play", "type Ana\nkey Enter\nwait 500\n", "play j l k Space c q Esc"},
        {"its ¿Estás Seguro?", "key Esc\nwait 300\n", "answer s n"},
        {"play again after a no", "key n\nwait 300\n", "play j l k Space c q Esc"},
        {"Bloquerama's command prompt", "key Q\nwait 500\n", "text Enter Backspace"},
        {"play after EXIT", "type EXIT\nkey Enter\nwait 500\n", "play j l k Space c q Esc"},
        {"menu after leaving", "key Esc\nwait 300\nkey s\nwait 1000\n", "mouse b m d s e Esc"},
        {"Mabo's processor question", "key M\nwait 500\n", "answer 2 3 4"},
        {"Mabo's intro", "key 3\nwait 1000\n", "any"},
        {"Mabo's title and table", "key Space\nwait 1000\n", "answer j Esc"},
        {"Mabo in play", "key J\nwait 1000\n", "play j l k Space h q Esc"},
        {"Mabo paused", "key H\nwait 300\n", "any"},
        {"Mabo's play again", "key Enter\nwait 300\n", "play j l k Space h q Esc"},
        {"menu after Mabo", "key Esc\nwait 1000\n", "mouse b m d s e Esc"},
        {"Dinamitorio", "key D\nwait 3000\n", "mouse q cells 23x22 of 20 at 20,20"},
        {"its settings dialog", "mouse 560 392 1\nwait 200\nmouse 560 392 0\nwait 1000\n", "mouse"},
        {"its mine count field", "mouse 560 332 1\nwait 100\nmouse 560 332 0\nwait 300\n", "digits Enter"},
        {"the dialog after Enter", "key Enter\nwait 300\n", "mouse"},
        {"Dinamitorio after Cancelar", "mouse 560 362 1\nwait 200\nmouse 560 362 0\nwait 1000\n",
         "mouse q cells 23x22 of 20 at 20,20"},
        {"menu after SALIDA", "mouse 560 440 1\nwait 200\nmouse 560 440 0\nwait 1500\n", "mouse b m d s e Esc"},
        {"farewell countdown", "key E\nwait 1000\n", "nothing"},
        {"farewell question", "wait 21000\n", "answer s"},
    };
    std::string script;
    for (const Step& step : steps) script += std::string(step.script) + "reading\n";
    // The last step leaves the farewell question open, and this S answers it, so the run ends by
    // the program's own exit with code 1.
    script += "key S\nwait 1000\n";
    ScriptResult r = RunScript(FreshGameDir("input_wants"), script);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    std::vector<std::string> readings = Readings(r.output);
    // This has to stop the test on a mismatch: the loop below indexes both lists together, and a
    // missing report would send it past the end of readings.
    ASSERT_EQ(readings.size(), steps.size()) << r.output;
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(readings[i], steps[i].reading) << steps[i].screen;
}

}  // namespace
