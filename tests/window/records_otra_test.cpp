// A ranked Bloquerama in the real window, answered "S" at "¿Otra?": the ranked game
// alone is sent and accepted, the window says the game after it is practice, and the
// player's own record table is never written.
#ifdef TRIQUEL_RECORDS_PROGRAM
#include <gtest/gtest.h>

#include <string>

#include "records_window.h"
#include "script_run.h"

namespace {

class RecordsOtra : public RecordsWindow {
protected:
    bool Says(const std::string& part) { return SaidTimes(part, 1); }
    // The record table after Game Over: the white "N" of its "Nombre" heading.
    static bool TableShown(const Image& i)
    {
        return Pixel(i, 126, 62) == 0xFFFFFFu && Pixel(i, 131, 62) == 0xFFFFFFu && Pixel(i, 130, 62) == 0u &&
               Pixel(i, 126, 67) == 0u;
    }
};

TEST_F(RecordsOtra, TheRankedGameIsSentAloneAndTheNextIsPractice)
{
    ListeningProcess server;
    ASSERT_TRUE(server.StartRecords(ScratchDir("records-otra-server")));
    const std::vector<uint8_t> ownScores = ReadBytes(dir + "/Records.Blq");
    StartProgram(Output::ToFile, TRIQUEL_WINDOW_PROGRAM, "^TRIQUEL$", {"--records-server", server.Url()});
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not up";

    // The day's challenge from the board, agreed to; a name, then drops until the table.
    OpenBoard(server, "bloquerama");
    Shell("xdotool key r");
    Shell("sleep 0.5");
    Shell("xdotool key s");
    Shell("sleep 0.5");
    Shell("xdotool key Return");  // the handle offered
    ASSERT_TRUE(Says("empieza en el menú")) << Said();
    Shell("sleep 1.5");
    Shell("xdotool type Ana");
    Shell("xdotool key Return");
    ASSERT_TRUE(WaitFor(
        [&] {
            Shell("xdotool key --delay 40 space space space space space");
            return TableShown(Shot());
        },
        std::chrono::seconds(120), std::chrono::milliseconds(0)))
        << "the record table is not shown";

    Shell("xdotool key s");
    ASSERT_TRUE(Says("la siguiente es de práctica")) << Said();
    ASSERT_TRUE(Says("Récord aceptado: puesto 1")) << Said();
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL (de práctica)"; })) << WindowName();

    // The practice game, left through Esc and yes: the menu, and the title as it was.
    Shell("xdotool type Bea");
    Shell("xdotool key Return");
    Shell("xdotool key --delay 60 j space space space");
    Shell("xdotool key Escape");
    Shell("sleep 0.5");
    Shell("xdotool key s");
    ASSERT_TRUE(WaitForPicture([](const Image& i) { return MenuShown(i); })) << "the menu is not back";
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL"; })) << WindowName();
    CloseWindow();

    EXPECT_EQ(server.Lines("/submission 202"), 1) << server.Log();
    const std::string day = Shell("curl -s '" + server.Url() + "/api/boards/bloquerama?period=day'");
    EXPECT_NE(day.find("\"name\":\"Ana\""), std::string::npos) << day;
    EXPECT_EQ(day.find("\"name\":\"Bea\""), std::string::npos) << day;
    EXPECT_EQ(ReadBytes(dir + "/Records.Blq"), ownScores);
}

}  // namespace
#endif
