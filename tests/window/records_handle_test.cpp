// The player's handle chosen in the real window's "Récords de todos", against a record
// server the test starts on loopback: a bad handle and one taken by someone else are
// refused with a sentence and change nothing kept; a good one is registered, written
// into the settings file with every other line as it was, and ranks the next game.
#ifdef TRIQUEL_RECORDS_PROGRAM
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "records_window.h"

namespace {


class RecordsHandle : public RecordsWindow {
protected:
    // The board's handle editor: its grey frame round a blue box over the board.
    static bool EditorShown(const Image& i) { return Pixel(i, 61, 151) == 0x555555u && Pixel(i, 66, 156) == 0x0000AAu; }

    // The handle typed over what the editor holds (20 characters at most), then Enter.
    void TypeHandle(const std::string& handle)
    {
        std::string erase = "xdotool key --delay 20";
        for (int i = 0; i < 20; ++i) erase += " BackSpace";
        Shell(erase);
        Shell("xdotool type --delay 20 " + handle);
        Shell("xdotool key Return");
    }
};

TEST_F(RecordsHandle, AHandleIsRefusedWhenBadOrTakenAndKeptInTheSettingsWhenGood)
{
    ListeningProcess server;
    ASSERT_TRUE(server.StartRecords(ScratchDir("records-handle-server")));
    // "bea" is someone else's already.
    const std::string taken = Shell(
        "curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/json' -d "
        "'{\"handle\":\"bea\",\"secret\":\"0123456789abcdef0123\"}' " +
        server.Url() + "/api/players");
    ASSERT_EQ(taken, "201");
    // The player's own settings file: a comment and a line of their own, the server, no handle
    // yet, and settings after it, none in the order the window writes them.
    const std::string settings = config + "/triquel/settings";
    const std::string before =
        "# mis ajustes\n"
        "volume=3\n"
        "records_server=" +
        server.Url() +
        "\n"
        "records_handle=\n"
        "otra=cosa\n"
        "speaker=piezo\n";
    std::filesystem::create_directories(config + "/triquel");
    std::ofstream(settings) << before;
    StartProgram(Output::ToFile);
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not up";
    OpenBoard(server, "bloquerama");
    Shell("xdotool key j");
    ASSERT_TRUE(WaitForPicture(EditorShown)) << "the handle editor is not shown";

    // Too short: refused here, nothing sent.
    TypeHandle("ab");
    ASSERT_TRUE(SaidTimes("debe tener de 3 a 20 caracteres", 1)) << Said();
    EXPECT_EQ(server.Lines("POST /api/players"), 1);
    // Someone else's: the server refuses it.
    TypeHandle("bea");
    ASSERT_TRUE(SaidTimes("ya es de otra persona", 1)) << Said();
    EXPECT_EQ(server.Lines("POST /api/players 409"), 1);
    EXPECT_EQ(ReadText(settings), before);
    EXPECT_FALSE(Said().find("Ahora juegas") != std::string::npos) << Said();

    // A good one: the player's now, written in its own line's place.
    TypeHandle("ana");
    ASSERT_TRUE(SaidTimes("Ahora juegas en el tablero como «ana»", 1)) << Said();
    std::string after = before;
    after.replace(after.find("records_handle=\n"), 16, "records_handle=ana\n");
    EXPECT_EQ(ReadText(settings), after);
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return !EditorShown(i); })) << "the editor stays";

    // The next ranked game goes with it: the player's entry on the day's board is ana's.
    PlayDailyBloquerama(true, false);
    ASSERT_TRUE(SaidTimes("Récord aceptado: puesto 1", 1)) << Said();
    const std::string day = Shell("curl -s '" + server.Url() + "/api/boards/bloquerama?period=day'");
    EXPECT_NE(day.find("\"handle\":\"ana\""), std::string::npos) << day;
    CloseWindow();
    // The consent given on the way, added after the lines there were.
    EXPECT_EQ(ReadText(settings), after + "records_consent=1\n");
}

}  // namespace
#endif
