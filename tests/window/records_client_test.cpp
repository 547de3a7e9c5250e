// The window's records client against servers that answer badly: each bad answer
// gives a Spanish sentence within its time limit, and the secret never follows a
// redirect; the player's secret file is made once, owner-only, and kept.
#ifdef TRIQUEL_RECORDS_PROGRAM
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "machine.h"
#include "real_window.h"
#include "records_api.h"
#include "records_client.h"
#include "records_pending.h"
#include "replay_shelf.h"
#include "records_player.h"
#include "records_servers.h"

namespace {

// Sends one request and waits on this thread for its answer, as the game's thread takes them.
records::Answer Ask(records::Client& client, const records::Request& request, double& seconds)
{
    std::optional<records::Answer> got;
    const auto start = std::chrono::steady_clock::now();
    client.Send(request, [&](const records::Answer& a) { got = a; });
    EXPECT_TRUE(WaitFor([&] {
        client.TakeAnswers();
        return got.has_value();
    }, std::chrono::seconds(120)));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return got.value_or(records::Answer{});
}

TEST(RecordsClient, BadAnswersGiveASpanishSentenceWithinTheirLimits)
{
    const std::string dir = ScratchDir("records-client-bad");
    ListeningProcess bad;
    ASSERT_TRUE(bad.StartBad(dir, 0));
    records::Limits limits;
    limits.totalSeconds = 4;
    records::Client client(bad.Url(), "ana", "0123456789abcdef0123", limits);
    struct Case {
        const char* path;
        const char* sentence;  // part of what the player reads
    } cases[] = {
        {"/junk", "no se entiende"},
        {"/huge", "demasiado grande"},
        {"/loop", "redirige sin fin"},
        {"/slow", "no contesta"},
        {"/busy", "El servidor está lleno."},
        {"/nowhere", "No hay tal cosa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        double seconds = 0;
        const records::Answer a = Ask(client, {"GET", c.path}, seconds);
        std::string error;
        EXPECT_FALSE(records::ReadGames(a, error));
        EXPECT_NE(error.find(c.sentence), std::string::npos) << error;
        EXPECT_LT(seconds, 60) << "the time limit holds even on a loaded machine";
    }
    double seconds = 0;
    EXPECT_TRUE(records::WorthRetrying(Ask(client, {"GET", "/busy"}, seconds)));
    EXPECT_EQ(Ask(client, {"GET", "/busy"}, seconds).retryAfter, 1);

    // A request with the secret follows no redirect: the address it names never hears it.
    const records::Answer away = Ask(client, {"GET", "/away", "", "", true}, seconds);
    EXPECT_NE(away.failure.find("otra dirección"), std::string::npos) << away.failure;
    EXPECT_EQ(bad.Lines("/sink"), 0);
    Ask(client, {"GET", "/away"}, seconds);
    EXPECT_EQ(bad.Lines("GET /sink secret=no"), 1);

    // A replay whose bytes are not its hash is refused.
    records::Answer lying;
    lying.status = 200;
    lying.body = "TRQ, pero otro";
    std::string error;
    EXPECT_FALSE(records::ReadReplay(lying, std::string(64, 'a'), error));
    EXPECT_NE(error.find("no es la de la entrada"), std::string::npos);
}

TEST(RecordsClient, NoServerMeansNoAnswerAndASentence)
{
    ListeningProcess gone;
    const std::string dir = ScratchDir("records-client-gone");
    ASSERT_TRUE(gone.StartBad(dir, 0));
    const std::string url = gone.Url();
    gone.Stop();
    records::Client client(url, "ana", "0123456789abcdef0123");
    double seconds = 0;
    const records::Answer a = Ask(client, {"POST", "/api/challenges/x/submission", "bytes", "application/octet-stream", true}, seconds);
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(records::WorthRetrying(a));
    EXPECT_NE(records::Sentence(a).find("servidor de récords"), std::string::npos) << records::Sentence(a);
}

TEST(RecordsPlayer, TheSecretIsMadeOnceOwnerOnlyAndAnOpenFileIsRefused)
{
    const std::string dir = ScratchDir("records-player");
    const std::string path = records::SecretPath(dir + "/settings");
    std::string error;
    const std::optional<std::string> first = records::LoadOrMakeSecret(path, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->size(), 64u);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(records::LoadOrMakeSecret(path, error), first);
    EXPECT_NE(records::LoadOrMakeSecret(records::SecretPath(dir + "/b/settings"), error), first);
    chmod(path.c_str(), 0644);
    EXPECT_FALSE(records::LoadOrMakeSecret(path, error));
    EXPECT_NE(error.find("otros"), std::string::npos);

    for (const char* good : {"ana", "Ana_B-2.x", "abcdefghijklmnopqrst"}) EXPECT_TRUE(records::ValidHandle(good)) << good;
    for (const char* bad : {"", "an", "abcdefghijklmnopqrstu", "ana b", "año", "a/b"}) EXPECT_FALSE(records::ValidHandle(bad)) << bad;
    EXPECT_TRUE(records::ValidHandle(records::DefaultHandle()));
}

// --records-server takes an http:// or https:// address, before the other options.
TEST(RecordsOption, TheServerIsAnHttpAddressBeforeTheOtherOptions)
{
    struct Case {
        const char* arguments;
        const char* status;
    } cases[] = {
        {"--records-server", "2"},
        {"--records-server ftp://club.example", "2"},
        {"--records-server 'file:///etc/passwd'", "2"},
        {"--records-server https://club.example --version", "0"},
        {"--version --records-server https://club.example", "2"},
    };
    for (const Case& c : cases) {
        const std::string status = Shell(std::string(TRIQUEL_WINDOW_PROGRAM " ") + c.arguments + " >/dev/null 2>&1; echo $?");
        EXPECT_EQ(status, c.status) << c.arguments;
    }
    EXPECT_NE(Shell(TRIQUEL_WINDOW_PROGRAM " --records-server ftp://x 2>&1").find("http:// or https://"), std::string::npos);
}

// A ranked game waiting to be sent is never dropped from the kept replays, however many
// games come after it, and is found again (after a restart) for its own server alone.
TEST(RecordsPending, AWaitingGameOutlivesTheOthersUntilCleared)
{
    const std::string shelf = ScratchDir("records-pending");
    replay::Replay r;
    r.claim.game = machine::Game::Bloquerama;
    r.start.pollCostNanos = machine::PollCostMicros * 1000;
    std::string error, first;
    ASSERT_TRUE(replay::Keep(r, shelf, error, &first)) << error;
    ASSERT_TRUE(records::MarkPending({first, "http://club", "c1"}));
    for (int i = 0; i < replay::KeptOthers + 3; ++i) {
        r.start.second = i % 60, r.start.minute = 1 + i / 60;
        ASSERT_TRUE(replay::Keep(r, shelf, error)) << error;
    }
    EXPECT_TRUE(std::filesystem::exists(first));
    const std::vector<records::Pending> waiting = records::ListPending(shelf, "http://club");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].replayPath, first);
    EXPECT_EQ(waiting[0].challenge, "c1");
    EXPECT_TRUE(records::ListPending(shelf, "http://other").empty());
    EXPECT_TRUE(std::filesystem::exists(first + replay::PendingSuffix));
    records::ClearPending(first);
    EXPECT_TRUE(records::ListPending(shelf, "http://club").empty());
}

}  // namespace
#endif
