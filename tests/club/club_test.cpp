// One club's record server, both clients: the day's Bloquerama played in the real
// window (keys through the window system) and in the page on a phone (headless
// Chromium, tests/web/club_page.py), against one `triquel-records` on loopback that
// serves the page too. Each board shows both entries at the places the server gives,
// each marks its own, and each client watches the other's entry to the board's result.
#ifdef TRIQUEL_RECORDS_PROGRAM
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "records_board.h"
#include "records_window.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* WindowHandle = "Ana_ventana";
constexpr const char* PageHandle = "Eva_movil";

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class Club : public RecordsWindow {
protected:
    // The day's Bloquerama from the board: a name, drops enough for a few pieces to land,
    // then out through Esc and yes; each step once the screen it needs is up.
    void PlayDailyBloquerama(int drops)
    {
        const Png name = ScriptShot("bloquerama-name", "wait 1500\nkey b\nwait 2000");
        const Png leave = ScriptShot("bloquerama-leave", "wait 1500\nkey b\nwait 2000\ntype Ana\nkey Enter\nwait 500\n"
                                                         "key Esc\nwait 1000");
        Shell("xdotool key r");
        ASSERT_TRUE(SaidTimes("empieza en el menú", 1)) << Said();
        ASSERT_TRUE(WaitForScreen(name, 0, 0, 400, 479)) << "Bloquerama does not ask for the name";
        Shell("xdotool type Ana");
        Shell("xdotool key Return");
        ASSERT_TRUE(WaitForPicture([&](const Image& i) { return !SameRegion(i, name, 0, 0, 400, 479); }));
        std::string keys = "xdotool key --delay 60";
        for (int i = 0; i < drops; ++i) keys += " space";
        Shell(keys);
        Shell("xdotool key Escape");
        ASSERT_TRUE(WaitForScreen(leave, 258, 220, 322, 268)) << "Bloquerama does not ask whether to leave";
        Shell("xdotool key s");
    }
};

TEST_F(Club, TheWindowAndAPhoneOnOneServerSeeEachOtherOnTheDaysBoardAndWatchEachOthersGame)
{
    if (!fs::exists(TRIQUEL_WEB_DIR "/triquel.wasm")) GTEST_SKIP() << "no browser build (make web)";
    ListeningProcess server;
    const std::string serverDir = ScratchDir("club-server");
    ASSERT_TRUE(server.StartRecords(serverDir, 0, TRIQUEL_WEB_DIR));
    fs::create_directories(config + "/triquel");
    std::ofstream(config + "/triquel/settings") << "scaling=whole\nrecords_handle=" << WindowHandle
                                                << "\nrecords_consent=1\n";
    wholeMultiples = true;
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL$", {"--records-server", server.Url()});
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not up";

    // The window's player first: the day's challenge, its verdict timed from the game's end.
    OpenBoard(server, "bloquerama");
    PlayDailyBloquerama(70);
    const Clock::time_point ended = Clock::now();
    ASSERT_TRUE(SaidTimes("Récord aceptado: puesto 1", 1)) << Said();
    std::printf("the window's verdict came %.1f s after its game ended\n", SecondsSince(ended));
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not back";

    // Then the phone's, on the page the server serves; it watches the window's entry.
    const std::string pageDir = ScratchDir("club-page"), seen = pageDir + "/seen.json";
    const Clock::time_point pageStart = Clock::now();
    const std::string said = Shell("timeout 600 /usr/bin/python3 " TRIQUEL_CLUB_PAGE " " TRIQUEL_WEB_DIR " " TRIQUEL_BUILD_DIR
                                   " '" + pageDir + "' '" + server.Url() + "/' " + PageHandle + " '" + seen +
                                   "' 2>&1; echo \"exit $?\"");
    if (said.size() >= 7 && said.compare(said.size() - 7, 7, "exit 77") == 0) GTEST_SKIP() << said;
    ASSERT_EQ(said.substr(said.rfind("exit ")), "exit 0") << said;
    std::printf("the page's part took %.1f s\n", SecondsSince(pageStart));
    const json page = json::parse(ReadText(seen));
    std::printf("the page's verdict came %.1f s after its game ended\n", page.at("verdict_seconds").get<double>());
    EXPECT_EQ(page.at("verdict").at("state"), "accepted") << page.dump();

    // The day's board as the server gives it: both players, in order.
    std::string error;
    const std::optional<records::Board> board =
        records::ReadBoard(Get(server.Url() + "/api/boards/bloquerama?period=day&limit=100"), error);
    ASSERT_TRUE(board) << error;
    ASSERT_EQ(board->entries.size(), 2u);
    // Two games of different results, or the order and the results compared below mean little.
    ASSERT_NE(board->entries[0].summary, board->entries[1].summary);
    const json dayBoard = json::parse(Get(server.Url() + "/api/boards/bloquerama?period=day").body);

    // The page showed the same places, names and results, its own entry alone marked.
    const json& shown = page.at("entries");
    ASSERT_EQ(shown.size(), 2u) << page.dump();
    for (std::size_t i = 0; i < 2; ++i) {
        const json& want = dayBoard.at("entries").at(i);
        EXPECT_EQ(shown[i].at("place"), want.at("place"));
        EXPECT_EQ(shown[i].at("handle"), want.at("handle"));
        EXPECT_EQ(shown[i].at("name"), want.at("name"));
        EXPECT_EQ(shown[i].at("result"), want.at("result"));
        EXPECT_NE(shown[i].at("shown").get<std::string>().find(want.at("summary").get<std::string>()), std::string::npos);
        EXPECT_EQ(shown[i].at("mine"), want.at("handle") == PageHandle);
    }
    // It watched the window's entry to the board's result.
    const std::size_t windowRow = dayBoard.at("entries").at(0).at("handle") == WindowHandle ? 0 : 1;
    const json& windowEntry = dayBoard.at("entries").at(windowRow);
    ASSERT_EQ(page.at("watched").size(), 1u) << page.dump();
    const json& watched = page.at("watched").at(0);
    EXPECT_EQ(watched.at("handle"), WindowHandle);
    EXPECT_EQ(watched.at("agrees"), true);
    EXPECT_NE(watched.at("result").get<std::string>().find(std::to_string(windowEntry.at("result").at("points").get<int>())),
              std::string::npos)
        << watched.dump();

    // The window's board: the picture the board draws of the server's answer, below its
    // header (where the server's address is), down to the foot's message.
    const std::optional<std::vector<records::GameCategories>> games =
        records::ReadGames(Get(server.Url() + "/api/games"), error);
    ASSERT_TRUE(games) << error;
    RecordsBoard expected(server.Url(), WindowHandle);
    expected.SetGames(*games);
    expected.SetBoard(*board);
    const frame::Picture want = expected.Picture();
    OpenBoard(server, "bloquerama");
    ASSERT_TRUE(WaitForPicture([&](const Image& i) { return SameRows(i, want, 48, ScreenHeight - 61); }))
        << "the window's board is not the server's";
    const std::string shots = ScratchDir("club-shots");
    KeepPicture(Shot(), shots + "/window-board.png");
    // Its own row chosen and marked; the page's player's row plain.
    const Image onBoard = Shot();
    const int ownY = 96 + 16 * int(windowRow), otherY = 96 + 16 * int(1 - windowRow);
    EXPECT_EQ(onBoard.ColourAt(onBoard.window.X(14), onBoard.window.Y(ownY)), Cyan);
    EXPECT_EQ(onBoard.ColourAt(onBoard.window.X(14), onBoard.window.Y(otherY)), Black);

    // The window watches the phone's entry, chosen with an arrow, to its end: the viewer
    // tells the result the board gives, in green (the play agrees with the file).
    const int fetched = server.Lines("GET /api/replays/");
    Shell(std::string("xdotool key ") + (windowRow == 0 ? "Down" : "Up") + " Return");
    ASSERT_TRUE(WaitFor([&] { return server.Lines("GET /api/replays/") > fetched; })) << "the replay is not fetched";
    const json& pageEntry = dayBoard.at("entries").at(1 - windowRow);
    const frame::Picture told = ViewerEnd(ResultOf(pageEntry.at("result"), machine::Game::Bloquerama));
    EXPECT_TRUE(WaitForPicture([&](const Image& i) { return SameRows(i, told, ViewerEndTop, ViewerEndBottom); },
                               std::chrono::seconds(180)))
        << "the watched game does not end on the board's result: " << WindowName();
    KeepPicture(Shot(), shots + "/window-watched.png");
    Shell("xdotool key Escape");
    ASSERT_TRUE(WaitForPicture([&](const Image& i) { return SameRows(i, want, 48, 92); })) << "the board is not back";
    Shell("xdotool key Escape");
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the game is not back";
    CloseWindow();
    EXPECT_EQ(server.Lines("/submission 202"), 2);
}

}  // namespace
#endif
