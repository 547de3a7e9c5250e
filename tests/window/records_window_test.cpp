// The shared board from the real window, against a record server the test starts on
// loopback: ranked games played with keys and the mouse, submitted, accepted and shown
// on the board, an entry watched from it; a submission that meets a bad server waits
// and arrives once while the game plays on; with no server chosen nothing is sent.
#ifdef TRIQUEL_RECORDS_PROGRAM
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "records_board.h"
#include "records_window.h"
#include "script_run.h"

namespace fs = std::filesystem;

namespace {

TEST_F(RecordsWindow, RankedGamesAreSubmittedAcceptedShownAndWatched)
{
    ListeningProcess server;
    ASSERT_TRUE(server.StartRecords(ScratchDir("records-window-server")));
    // The player's own Dinamitorio board, which the board offers for a ranked game: one cell, no mine.
    WriteBytes(dir + "/Config.dat", {1, 0, 1, 0, 0, 0});
    const std::vector<uint8_t> ownScores = ReadBytes(dir + "/Records.Blq");
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL$", {"--records-server", server.Url()});
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not up";

    OpenBoard(server, "bloquerama");
    PlayDailyBloquerama(true, true);
    ASSERT_TRUE(SaidTimes("Récord aceptado: puesto 1", 1)) << Said();

    // Dinamitorio on the player's own board, the last category (← from the first), all
    // time (it has no daily challenge), started with a click.
    OpenBoard(server, "bloquerama");
    Shell("xdotool key Left");
    ASSERT_TRUE(WaitFor([&] { return server.Lines("GET /api/boards/dinamitorio-1x1-0?") == 1; }));
    Click(250, 462);  // "P partida para el récord"
    ASSERT_TRUE(SaidTimes("Partida para el récord de Dinamitorio", 1)) << Said();
    Shell("sleep 1.5");
    Click(30, 30);
    Shell("sleep 1.5");
    Click(560, 440);  // SALIDA
    ASSERT_TRUE(SaidTimes("Récord aceptado: puesto 1", 2)) << Said();
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not back";

    // Both on their boards, as the player's own; the player's own score file untouched.
    const std::string day = Shell("curl -s '" + server.Url() + "/api/boards/bloquerama?period=day'");
    EXPECT_NE(day.find("\"place\":1"), std::string::npos) << day;
    EXPECT_NE(day.find("\"name\":\"Ana\""), std::string::npos) << day;
    const std::string won = Shell("curl -s '" + server.Url() + "/api/boards/dinamitorio-1x1-0'");
    EXPECT_NE(won.find("\"outcome\":\"won\""), std::string::npos) << won;
    EXPECT_EQ(ReadBytes(dir + "/Records.Blq"), ownScores);
    EXPECT_EQ(ReadBytes(dir + "/Config.dat"), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0}));

    // The board in the window: the entry on the first row, chosen and marked as the player's.
    OpenBoard(server, "bloquerama");
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return Pixel(i, 14, 98) == 0x00AAAAu && Pixel(i, 4, 4) == 0x0000AAu; }))
        << "the entry is not shown";
    // Watched from the board, it plays to its end as it was recorded.
    Shell("xdotool key Return");
    ASSERT_TRUE(WaitFor([&] { return server.Lines("GET /api/replays/") == 1; }));
    // "repetición 0:07 / 0:07 ×1": the position reached is the length.
    auto atTheEnd = [&] {
        const std::string name = WindowName();
        const std::size_t at = name.find("repetición "), slash = name.find(" / ");
        if (at == std::string::npos || slash == std::string::npos) return false;
        const std::size_t from = at + std::string("repetición ").size();
        const std::string reached = name.substr(from, slash - from);
        return name.compare(slash + 3, reached.size(), reached) == 0;
    };
    EXPECT_TRUE(WaitFor(atTheEnd)) << WindowName();
    Shell("xdotool key Escape");
    Shell("sleep 0.5");
    Shell("xdotool key Escape");
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the game is not back";
    CloseWindow();
    EXPECT_EQ(server.Lines("POST /api/players"), 1);
    EXPECT_EQ(server.Lines("/submission 202"), 2);
}

// Mabo ranks per processor answer: a ranked game asked from the board's "Mabo, 80386",
// answered 3, is accepted there and on no other processor's board, shown on the
// window's board as the server gives it, and watched from it to its result.
TEST_F(RecordsWindow, ARankedMaboIsRankedUnderItsProcessorAnswerAndWatched)
{
    ListeningProcess server;
    ASSERT_TRUE(server.StartRecords(ScratchDir("records-window-mabo")));
    fs::create_directories(config + "/triquel");
    std::ofstream(config + "/triquel/settings") << "scaling=whole\nrecords_handle=Ana_mabo\nrecords_consent=1\n";
    wholeMultiples = true;
    const Png title = ScriptShot("mabo-title", "wait 1500\nkey m\nwait 3000\nkey 3\nwait 4000\nkey x\nwait 2000");
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL$", {"--records-server", server.Url()});
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not up";

    // Bloquerama, then the processors in their order: → → is 80386.
    OpenBoard(server, "bloquerama");
    Shell("xdotool key Right");
    ASSERT_TRUE(WaitFor([&] { return server.Lines("GET /api/boards/mabo-2?") == 1; }));
    Shell("xdotool key Right");
    ASSERT_TRUE(WaitFor([&] { return server.Lines("GET /api/boards/mabo-3?") == 1; }));
    Shell("xdotool key p");
    ASSERT_TRUE(SaidTimes("Partida para el récord de Mabo", 1)) << Said();
    // The question on the text screen, its first line at row 9.
    auto asked = [](const Image& i) { return TextShown(i, 9, "2. Procesador 80286.", 23); };
    ASSERT_TRUE(WaitForPicture(asked)) << "Mabo does not ask for the processor";
    Shell("xdotool key 3");
    ASSERT_TRUE(WaitForPicture([&](const Image& i) { return !asked(i); }));
    Shell("xdotool key x");  // the title's introduction cut short
    // The title's heading and its "Pulsa J para jugar!!" (the table between them is the issued one).
    auto titled = [&](const Image& i) { return SameRegion(i, title, 0, 0, 639, 100) && SameRegion(i, title, 0, 400, 639, 479); };
    ASSERT_TRUE(WaitForPicture(titled)) << "Mabo's title is not up";
    Shell("xdotool key j");
    ASSERT_TRUE(WaitForPicture([&](const Image& i) { return !titled(i); }));
    Shell("xdotool key --delay 80 j j l k space space space");
    Shell("xdotool key Escape");  // out of the game, back at the menu
    ASSERT_TRUE(SaidTimes("Récord aceptado: puesto 1", 1)) << Said();
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not back";

    // On 80386's board, all time and the day's alike, and on no other processor's.
    std::string error;
    std::optional<records::Board> board = records::ReadBoard(Get(server.Url() + "/api/boards/mabo-3?period=all"), error);
    ASSERT_TRUE(board) << error;
    ASSERT_EQ(board->entries.size(), 1u);
    EXPECT_EQ(board->entries[0].handle, "Ana_mabo");
    EXPECT_EQ(board->entries[0].place, 1);
    for (const char* other : {"mabo-2", "mabo-4"}) {
        const std::optional<records::Board> none =
            records::ReadBoard(Get(server.Url() + "/api/boards/" + other + "?period=all"), error);
        ASSERT_TRUE(none) << error;
        EXPECT_TRUE(none->entries.empty()) << other;
    }
    const json entry = json::parse(Get(server.Url() + "/api/boards/mabo-3?period=all").body).at("entries").at(0);

    // The window's board of 80386 all time, as the server gives it, the entry chosen.
    const std::optional<std::vector<records::GameCategories>> games = records::ReadGames(Get(server.Url() + "/api/games"), error);
    ASSERT_TRUE(games) << error;
    RecordsBoard expected(server.Url(), "Ana_mabo");
    expected.SetGames(*games);
    expected.Key(keys::Named::Right);
    expected.Key(keys::Named::Right);
    expected.Key(keys::Named::Space);
    expected.SetBoard(*board);
    const frame::Picture want = expected.Picture();
    OpenBoard(server, "bloquerama");
    Shell("xdotool key Right Right space");
    ASSERT_TRUE(WaitFor([&] { return server.Lines("GET /api/boards/mabo-3?period=all&limit=100") == 1; }));
    ASSERT_TRUE(WaitForPicture([&](const Image& i) { return SameRows(i, want, 48, ScreenHeight - 61); }))
        << "the window's board is not the server's";
    KeepPicture(Shot(), ScratchDir("records-window-mabo-shots") + "/board.png");

    // Watched from it, the game ends on the board's result.
    Shell("xdotool key Return");
    ASSERT_TRUE(WaitFor([&] { return server.Lines("GET /api/replays/") == 1; }));
    const frame::Picture told = ViewerEnd(ResultOf(entry.at("result"), machine::Game::Mabo));
    EXPECT_TRUE(WaitForPicture([&](const Image& i) { return SameRows(i, told, ViewerEndTop, ViewerEndBottom); },
                               std::chrono::seconds(180)))
        << "the watched game does not end on the board's result: " << WindowName();
    Shell("xdotool key Escape");
    ASSERT_TRUE(WaitForPicture([&](const Image& i) { return SameRows(i, want, 48, 92); })) << "the board is not back";
    Shell("xdotool key Escape");
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the game is not back";
    CloseWindow();
}

TEST_F(RecordsWindow, ASubmissionMeetingABadServerWaitsAndArrivesOnceWhileTheGameGoesOn)
{
    ListeningProcess server, bad;
    ASSERT_TRUE(server.StartRecords(ScratchDir("records-window-faults-server")));
    ASSERT_TRUE(bad.StartBad(ScratchDir("records-window-faults-bad"), server.Port()));
    const std::string pace = dir + "/pace.log";
    setenv("TRIQUEL_PACE_LOG", pace.c_str(), 1);
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL$", {"--records-server", bad.Url()});
    unsetenv("TRIQUEL_PACE_LOG");
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not up";
    OpenBoard(bad, "bloquerama");
    PlayDailyBloquerama(true, true);

    // A dropped connection, 503, junk, 30 s of silence: each told in Spanish, the game kept.
    const std::string shelf = home + "/.local/share/triquel/replays";
    ASSERT_TRUE(SaidTimes("No se puede hablar con el servidor de récords", 1)) << Said();
    EXPECT_EQ(Pending(shelf).size(), 1u);
    ASSERT_TRUE(SaidTimes("Hay demasiados envíos en espera.", 1)) << Said();
    ASSERT_TRUE(SaidTimes("no se entiende", 1)) << Said();
    ASSERT_TRUE(SaidTimes("no contesta a tiempo", 1)) << Said();
    // Meanwhile the menu plays on; then the game arrives, once, and is accepted.
    ASSERT_TRUE(SaidTimes("Récord aceptado: puesto 1", 1, std::chrono::seconds(180))) << Said();
    EXPECT_EQ(Count(Said(), "se enviará más tarde"), 4) << Said();
    EXPECT_TRUE(Pending(shelf).empty());
    CloseWindow();
    EXPECT_EQ(bad.Lines("/submission secret=yes"), 5);
    EXPECT_EQ(server.Lines("/submission 202"), 1);
    EXPECT_EQ(server.Lines("/submission "), 1);  // the POST alone, not the polls of /submissions/
    // No frame waited on the server: the longest gap between two is far below the 15 s a
    // request may take (a loaded machine may still hold one back a while).
    const std::string log = ReadText(pace);
    const std::size_t at = log.find("longest_frame_us ");
    ASSERT_NE(at, std::string::npos) << log;
    const long long longest = std::atoll(log.c_str() + at + std::string("longest_frame_us ").size());
    std::printf("longest frame while the server misbehaved: %.1f ms\n", double(longest) / 1000);
    EXPECT_LT(longest, 3'000'000) << log;
}

// The server stops while a ranked game is played: its end is told, the game waits beside
// its replay through the window's end, and once the server is back the window started
// again sends it, once.
TEST_F(RecordsWindow, AGameEndedWhileTheServerIsDownArrivesOnceItIsBack)
{
    const std::string serverDir = ScratchDir("records-window-down");
    ListeningProcess server;
    ASSERT_TRUE(server.StartRecords(serverDir));
    const int port = server.Port();
    const std::vector<std::string> arguments = {"--records-server", server.Url()};
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL$", arguments);
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not up";
    OpenBoard(server, "bloquerama");
    Shell("xdotool key r");
    Shell("sleep 0.5");
    Shell("xdotool key s");
    Shell("sleep 0.5");
    Shell("xdotool key Return");  // the handle offered
    ASSERT_TRUE(SaidTimes("empieza en el menú", 1)) << Said();
    server.Stop();
    Shell("sleep 1.5");
    Shell("xdotool type Ana");
    Shell("xdotool key Return");
    Shell("xdotool key --delay 60 j space space space");
    Shell("xdotool key Escape");
    Shell("sleep 0.5");
    Shell("xdotool key s");
    ASSERT_TRUE(SaidTimes("se enviará más tarde", 1)) << Said();
    const std::string shelf = home + "/.local/share/triquel/replays";
    EXPECT_EQ(Pending(shelf).size(), 1u);
    CloseWindow();

    ASSERT_TRUE(server.StartRecords(serverDir, port));
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL$", arguments);
    ASSERT_TRUE(SaidTimes("Récord aceptado: puesto 1", 1)) << Said();
    EXPECT_TRUE(Pending(shelf).empty());
    CloseWindow();
    EXPECT_EQ(server.Lines("/submission "), 1) << server.Log();
}

TEST_F(RecordsWindow, WithNoServerChosenNothingIsSent)
{
    ListeningProcess server;
    ASSERT_TRUE(server.StartRecords(ScratchDir("records-window-none")));
    StartProgram();
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not up";
    Shell("xdotool key F7");
    Shell("sleep 1");
    Shell("xdotool key Tab");  // nothing here without a server
    Shell("sleep 1");
    Shell("xdotool key Escape");
    Shell("sleep 0.5");
    Shell("xdotool key b");
    Shell("sleep 1.5");
    Shell("xdotool type Eva");
    Shell("xdotool key Return");
    Shell("xdotool key --delay 60 space space space");
    Shell("xdotool key Escape");
    Shell("sleep 0.5");
    Shell("xdotool key s");
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not back";
    CloseWindow();
    EXPECT_EQ(server.Lines("127.0.0.1 "), 0) << server.Log();
    EXPECT_FALSE(fs::exists(config + "/triquel/records_secret"));
    EXPECT_TRUE(Pending(home + "/.local/share/triquel/replays").empty());
}

}  // namespace
#endif
