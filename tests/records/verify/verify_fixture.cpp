#include "verify_fixture.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "script_run.h"

namespace verify_test {

std::string OwnName(const std::string& what)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("records-verify-") + (test ? test->name() : "") + "-" + what;
}

const InstalledSet& Installed()
{
    static const InstalledSet set = [] {
        std::string error;
        const std::optional<InstalledSet> read = LoadInstalledSet(FreshGameDir(OwnName("installed")), error);
        if (!read) throw std::runtime_error(error);
        return *read;
    }();
    return set;
}

Confinement TestConfinement()
{
    Confinement c;
    c.program = TRIQUEL_RECORDS_VERIFIER;
    c.installedDir = Installed().dir;
    return c;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

replay::Replay DecodeOrThrow(const std::string& bytes)
{
    std::string error;
    std::optional<replay::Replay> r = replay::Decode(bytes, error);
    if (!r) throw std::runtime_error(error);
    return *r;
}

replay::Replay SuiteReplay(const std::string& name)
{
    return DecodeOrThrow(Slurp(std::string(TRIQUEL_REPLAYS_DIR) + "/" + name + ".trq"));
}

std::string SuiteScriptFromTheGame(const std::string& name)
{
    std::istringstream in(Slurp(std::string(TRIQUEL_REPLAYS_DIR) + "/scripts/" + name + ".script"));
    std::string script, line;
    bool chosen = false;
    while (std::getline(in, line)) {
        if (!chosen && line.rfind("key ", 0) == 0) {
            chosen = true;
            continue;
        }
        script += line + "\n";
    }
    return script;
}

replay::Replay PlayFromStart(const std::string& startBytes, const std::string& script, const std::string& name)
{
    const std::string dir = FreshGameDir(OwnName(name));
    WriteBytes(dir + "/.start.trq", std::vector<uint8_t>(startBytes.begin(), startBytes.end()));
    RunScript(dir, script, "--start .start.trq --record played.trq");
    return DecodeOrThrow(Slurp(dir + "/played.trq"));
}

Challenge ChallengeAt(const Category& category, const StartClock& clock)
{
    Challenge c;
    c.category = category;
    c.start = IssueStartBytes(category, clock, Installed());
    c.issuedAtMicros = 1'000'000'000'000;
    return c;
}

Judged Judge(const Challenge& challenge, const std::string& bytes, int64_t elapsedMicros, uint64_t lateAfterMicros)
{
    Judged j;
    Timing timing;
    timing.lateAfterMicros = lateAfterMicros;
    std::string error;
    const std::optional<replay::Replay> decoded = replay::Decode(bytes, error);
    if (elapsedMicros < 0) elapsedMicros = decoded ? int64_t(decoded->durationMicros) + 1'000'000 : 0;
    timing.submittedAtMicros = challenge.issuedAtMicros + elapsedMicros;
    const StaticVerdict before = JudgeBeforePlay(challenge, bytes, timing, Installed().identity);
    if (!before.refusal.empty()) {
        j.refusal = before.refusal;
        return j;
    }
    j.report = PlayConfined(bytes, before.replay->durationMicros, TestConfinement());
    j.verdict = JudgeAfterPlay(challenge, *before.replay, j.report);
    j.refusal = j.verdict.refusal;
    return j;
}

}  // namespace verify_test
