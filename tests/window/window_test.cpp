// The real window program under a virtual X server, driven with xdotool and
// looked at straight from the server: the road a player takes, pixels and all.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "real_window.h"
#include "script_run.h"

namespace {

TEST_F(RealWindow, MenuToDinamitorioAndOutThroughTheFarewell)
{
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";

    Click(195, 90);  // Dinamitorio
    // The covered cells: dark edge, white bevel, grey face; the red SALIDA caption.
    auto boardShown = [&](const Image& board) {
        return Pixel(board, 18, 30) == 0x000000u && Pixel(board, 22, 30) == 0xFFFFFFu &&
               Pixel(board, 30, 30) == 0xAAAAAAu && Pixel(board, 520, 437) == 0xAA0000u;
    };
    ASSERT_TRUE(WaitForPicture(boardShown)) << "the board is not up";

    Click(560, 440);  // SALIDA
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not back";
    Shell("xdotool key e");
    // The countdown runs on the clock: wait for the question, however long the machine takes.
    auto questionShown = [&](const Image& question) {
        int white = 0;
        for (int y = 430; y < 465; ++y)
            for (int x = 150; x < 490; ++x) white += Pixel(question, x, y) == 0xFFFFFFu;
        return white > 200;
    };
    ASSERT_TRUE(WaitForPicture(questionShown, std::chrono::seconds(120))) << "the question is not up";
    Shell("xdotool key s");
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 1);
}

// A controller plugged in while the program runs (SDL's virtual one): its A clicks
// where the pointer is, and pulling it out lets go of the button it held.
TEST_F(RealWindow, AControllerPluggedInMidwayClicksAndLetsGoWhenPulledOut)
{
    virtualPad = true;
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";

    Pad("attach");
    PointAt(195, 90);  // the Dinamitorio button
    Pad("a down");
    Pad("a up");
    auto boardShown = [&](const Image& board) { return Pixel(board, 30, 30) == 0xAAAAAAu && Pixel(board, 520, 437) == 0xAA0000u; };
    ASSERT_TRUE(WaitForPicture(boardShown)) << "A did not click the Dinamitorio button";

    // B held on cell (5, 5), then the controller pulled out: the button comes up, the flag goes down
    // once the game goes on.
    // The pointer at the cell's lower right corner, clear of where the flag is drawn.
    PointAt(117, 117);
    Pad("b down");
    Pad("detach");
    Pad("attach");  // a later line, read once the detach is done
    // Pulled out on the board, the controller paused the game: a button goes on.
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL (en pausa: mando desconectado)"; })) << WindowName();
    Pad("x down");
    Pad("x up");
    auto flagged = [&](const Image& board) {
        for (int y = 101; y < 116; ++y)
            for (int x = 101; x < 116; ++x)
                if (Pixel(board, x, y) == 0xAA0000u) return true;
        return false;
    };
    EXPECT_TRUE(WaitForPicture(flagged)) << "no flag: the unplugged B was never let go";
}

// Two controllers at once in Bloquerama, each holding its own buttons: the first holds
// the D-pad's left, the second presses and lets go of it meanwhile, and the first's
// repeat carries the piece on to the well's left wall. Then the second is pulled out:
// the game waits, the title says why, until the first's Start.
TEST_F(RealWindow, TwoControllersHoldTheirOwnButtonsAndOnePulledOutInPlayPauses)
{
    virtualPad = true;
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    Pad("attach");
    Pad("2 attach");
    Shell("xdotool key b");
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return !MenuShown(image); })) << "no name entry";
    Shell("xdotool type Eva");
    Shell("xdotool key Return");
    // In play once a piece shows in the well's top rows (x 211–370).
    ASSERT_TRUE(WaitForPicture([&](const Image& image) {
        for (int y = 61; y < 61 + 16 * 4; y += 4)
            for (int x = 213; x < 369; x += 3)
                if (Pixel(image, x, y) != 0) return true;
        return false;
    })) << "no piece falls";
    Pad("dpleft down");
    Pad("2 dpleft down");
    Pad("2 dpleft up");
    // Column 1 of the well (x 211–226) holds part of the falling piece, high up.
    auto atTheWall = [&](const Image& image) {
        for (int y = 61; y < 61 + 16 * 8; y += 4)
            for (int x = 213; x < 225; x += 3)
                if (Pixel(image, x, y) != 0) return true;
        return false;
    };
    EXPECT_TRUE(WaitForPicture(atTheWall, std::chrono::seconds(30))) << "the first controller's repeat stopped";
    Pad("dpleft up");

    Pad("2 detach");
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL (en pausa: mando desconectado)"; })) << WindowName();
    Png still = WindowShot();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(WindowShot().rgb == still.rgb) << "the piece fell on";
    Pad("start down");
    Pad("start up");
    EXPECT_TRUE(WaitFor([&] { return WindowName() == "TRIQUEL"; })) << WindowName();
    EXPECT_TRUE(WaitForPicture([&](const Image&) { return WindowShot().rgb != still.rgb; }, std::chrono::seconds(10)))
        << "the game did not go on";
    EXPECT_EQ(WaitForExit(std::chrono::seconds(0)), -2) << "Start was taken as Esc";
}

// The last words stay up: Mabo's missing table stops the program with a message
// written just before the end, which the window keeps until a key.
TEST_F(RealWindow, LastMessageStaysUntilAKey)
{
    std::remove((dir + "/record.mab").c_str());
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    Shell("xdotool key m");
    // The processor question is on the text screen: answer it.
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return !MenuShown(image); })) << "no question";
    Shell("xdotool key 2");
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return TextShown(image, 0, "Fichero no encontrado!!"); }))
        << "the message is not up";
    EXPECT_EQ(WindowName(), "TRIQUEL: programa terminado");
    EXPECT_EQ(WaitForExit(std::chrono::seconds(0)), -2) << "the program ended before a key";
    Shell("xdotool key space");
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 4);
}

// A command at the prompt leaves the window alive: the cursor goes on blinking,
// Ctrl+C ends the command, and closing the window ends the one running then.
TEST_F(RealWindow, CommandsAtThePromptNeitherFreezeNorOutliveTheWindow)
{
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    Shell("xdotool key d");
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return !MenuShown(image); })) << "no board";
    Shell("xdotool key q");
    ASSERT_TRUE(WaitFor([&] { return OutputHas("Escribe EXIT para volver a DINAMITORIO"); })) << "no prompt";
    Shell("xdotool type --delay 30 'sleep 987' && xdotool key Return");
    ASSERT_TRUE(WaitFor([&] { return Running("sleep 987"); })) << "the command did not start";
    Image first = Shot();
    EXPECT_TRUE(WaitForPicture([&](const Image& image) { return image.rgb != first.rgb; }, std::chrono::seconds(30)))
        << "the window stands still";
    Shell("xdotool key ctrl+c");
    EXPECT_TRUE(WaitFor([&] { return OutputHas("^C") && !Running("sleep 987"); })) << "Ctrl+C did not end it";

    Shell("xdotool type --delay 30 'sleep 988' && xdotool key Return");
    ASSERT_TRUE(WaitFor([&] { return Running("sleep 988"); })) << "the second command did not start";
    CloseWindow();
    EXPECT_FALSE(Running("sleep 988"));
}

// On a 1600 × 1200 screen: the first start, then the place the window was closed
// in, and full screen, come back. (Which place a settings file gives is the unit
// table in window_place_test.cpp.)
TEST_F(RealWindow, TheWindowOpensWhereItWasClosed)
{
    const std::string settings = config + "/triquel/window";
    StartProgram();
    EXPECT_EQ(WindowGeometry(), (Geometry{80, 60, 1440, 1080}));

    // Moved and resized, closed, opened again.
    Shell("xdotool windowmove --sync " + window + " 30 40 windowsize --sync " + window + " 700 500");
    ASSERT_TRUE(WaitFor([&] { return WindowGeometry() == Geometry{30, 40, 700, 500}; })) << WindowGeometry();
    CloseWindow();
    EXPECT_NE(ReadText(settings).find("width=700"), std::string::npos) << ReadText(settings);
    StartProgram();
    EXPECT_EQ(WindowGeometry(), (Geometry{30, 40, 700, 500}));

    // Full screen is kept, with the place to come back to from it. (Without a window
    // manager, keys go to the window under the pointer, and full screen itself shows
    // nothing: what is kept is seen in the file.)
    Shell("xdotool mousemove --sync 300 300 key alt+Return");
    CloseWindow();
    EXPECT_EQ(ReadText(settings).substr(ReadText(settings).find("x=")),
              "x=30\ny=40\nwidth=700\nheight=500\nfullscreen=1\n");
}

// Under a window manager: the window opens full screen as it was closed, leaves it
// for the place kept, and that place does not creep by the frame's borders.
TEST_F(RealWindow, FullScreenComesBackUnderAWindowManager)
{
    StartWindowManager();
    std::filesystem::create_directories(config + "/triquel");
    std::ofstream(config + "/triquel/window") << "x=30\ny=40\nwidth=700\nheight=500\nfullscreen=1\n";
    StartProgram();
    ASSERT_TRUE(WaitFor([&] { return WindowGeometry() == Geometry{0, 0, 1600, 1200}; })) << WindowGeometry();
    EXPECT_NE(Shell("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
    Shell("xdotool mousemove --sync 300 300 key alt+Return");
    ASSERT_TRUE(WaitFor([&] { return WindowGeometry().width == 700; })) << WindowGeometry();
    // The frame comes back a moment after the window: its borders, which the place kept
    // leaves out, are known once the window manager has said them and the window stays put.
    Geometry windowed = WindowGeometry();
    ASSERT_TRUE(WaitFor([&] {
        const std::string extents = Shell("xprop -id " + window + " _NET_FRAME_EXTENTS");
        const Geometry now = WindowGeometry();
        const bool settled = now == windowed && extents.find("= ") != std::string::npos &&
                             extents.find("= 0, 0, 0, 0") == std::string::npos;
        windowed = now;
        return settled;
    })) << Shell("xprop -id " + window + " _NET_FRAME_EXTENTS");
    CloseWindow();
    std::string kept = ReadText(config + "/triquel/window");
    EXPECT_EQ(kept.substr(kept.find("x=")), "x=30\ny=40\nwidth=700\nheight=500\nfullscreen=0\n");
    StartProgram();
    EXPECT_TRUE(WaitFor([&] { return WindowGeometry() == windowed; })) << WindowGeometry() << " was " << windowed;
    CloseWindow();
}

// A starter that cannot fill the game directory (here a directory stands where
// an installed file goes) shows why in the program's window until a key.
TEST_F(RealWindow, AStarterThatCannotFillTheGameDirectorySaysWhyInTheWindow)
{
    const std::string data = ScratchDir("real-window-starter-data");
    std::filesystem::create_directories(data + "/triquel/TRIQUEL.DAT/inside");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    StartProgram(Output::ToFile, TRIQUEL_RUN_STARTER, "^TRIQUEL");
    ASSERT_TRUE(WaitForPicture([&](const Image& image) {
        return TextShown(image, 0, "TRIQUEL no ha podido preparar tu directorio de juego.") &&
               TextShown(image, 2, (data + "/triquel/TRIQUEL.DAT").substr(0, 80));
    })) << "the reason is not up";
    EXPECT_EQ(WindowName(), "TRIQUEL: programa terminado");
    EXPECT_EQ(WaitForExit(std::chrono::seconds(0)), -2) << "the starter ended before a key";
    Shell("xdotool key space");
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 1);
    unsetenv("XDG_DATA_HOME");
}

// A key's release or the mouse moving meanwhile does not cut a delay short: the
// installation check's message stays up its six seconds, Bloquerama's missing
// record table its five.
TEST_F(RealWindow, DelaysLastTheirLengthWhileTheMouseMoves)
{
    std::atomic<bool> moving{true};
    std::thread mover([&] {
        while (moving) Shell("xdotool mousemove 500 500 mousemove 900 800");
    });
    std::remove((dir + "/FRACTAL.DAT").c_str());
    auto started = std::chrono::steady_clock::now();
    StartProgram();
    EXPECT_EQ(WaitForExit(std::chrono::seconds(120)), 4);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(5900)) << "the message went early";

    dir = FreshGameDir("real-window-delays-records");
    std::remove((dir + "/Records.Blq").c_str());
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    auto pressed = std::chrono::steady_clock::now();
    Shell("xdotool key b");
    EXPECT_EQ(WaitForExit(std::chrono::seconds(120)), 4);
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(4900)) << "the message went early";
    moving = false;
    mover.join();
}

// SIGINT, SIGTERM and SIGHUP from outside end the program as closing the window
// does: at once, in the middle of a delay, with the window's settings written.
TEST_F(RealWindow, SignalsFromOutsideCloseTheWindow)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        dir = FreshGameDir("real-window-signal-" + std::to_string(signal));
        std::filesystem::remove_all(config);
        std::remove((dir + "/FRACTAL.DAT").c_str());  // six seconds of message
        const std::string paceLog = dir + "/pace.log";
        setenv("TRIQUEL_PACE_LOG", paceLog.c_str(), 1);
        StartProgram();
        unsetenv("TRIQUEL_PACE_LOG");
        ASSERT_TRUE(WaitFor([&] { return OutputHas("ATENCION"); })) << "no message";
        kill(program, signal);
        EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0) << strsignal(signal);
        // The program's own account, from its start to the signal taken (what the end
        // costs afterwards, which a busy machine and the sanitizers stretch, left out):
        // short of the message's six seconds, as the message came up at once.
        std::istringstream pace(ReadText(paceLog));
        std::string key;
        double value = 0, real = -1;
        while (pace >> key >> value)
            if (key == "real_us") real = value;
        EXPECT_GE(real, 0) << strsignal(signal);
        EXPECT_LT(real, 5e6) << strsignal(signal) << " waited";
        EXPECT_NE(ReadText(config + "/triquel/window").find("fullscreen=0\n"), std::string::npos) << strsignal(signal);
    }
}

// A bouncing button or an auto-clicker: thousands of clicks hold up neither a key nor the close.
TEST_F(RealWindow, AFloodOfClicksHoldsUpNeitherKeysNorTheClose)
{
    StartProgram();
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
    Placement at = Where();
    const std::string nowhere = std::to_string(at.X(630)) + " " + std::to_string(at.Y(200));  // no button, here or on the board
    Shell("xdotool mousemove --sync " + nowhere + " click --repeat 3000 --delay 1 1");
    auto flooded = std::chrono::steady_clock::now();
    Shell("xdotool key d");
    ASSERT_TRUE(WaitForPicture([&](const Image& image) { return !MenuShown(image); })) << "the key was not taken";
    EXPECT_LT(std::chrono::steady_clock::now() - flooded, std::chrono::seconds(20)) << "the key waited behind the clicks";

    Shell("xdotool click --repeat 3000 --delay 1 1");
    flooded = std::chrono::steady_clock::now();
    CloseWindow();
    EXPECT_LT(std::chrono::steady_clock::now() - flooded, std::chrono::seconds(20)) << "the close waited behind the clicks";
}

// With standard output a pipe nobody reads (`triquel | true`, or a reader that hangs
// with the pipe full), a session's journal socket that takes nothing, or closed
// (`triquel >&-`), or input and error closed (`triquel <&- 2>&-`), as launchers start
// programs, the program plays on: Mabo's question, written to standard output too, is
// answered and left, and SIGTERM ends it. A closed descriptor is given to nothing the
// program opens (the window's wake-up eventfd, made before main, took it once).
TEST_F(RealWindow, StandardStreamsClosedOrUnreadEndNothing)
{
    for (Output output : {Output::ToAClosedPipe, Output::ToAFullPipe, Output::Closed, Output::InputAndErrorClosed,
                          Output::ToAFullSocket}) {
        SCOPED_TRACE(int(output));
        StartProgram(output);
        ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not up";
        if (output == Output::Closed || output == Output::InputAndErrorClosed) {
            for (int fd : output == Output::Closed ? std::vector<int>{1} : std::vector<int>{0, 2}) {
                const std::string link = "/proc/" + std::to_string(program) + "/fd/" + std::to_string(fd);
                EXPECT_EQ(std::filesystem::read_symlink(link).string(), "/dev/null") << "descriptor " << fd;
            }
        }
        Shell("xdotool key m");
        auto question = [&](const Image& image) { return TextShown(image, 9, "2. Procesador 80286.", 23); };
        ASSERT_TRUE(WaitForPicture(question)) << "no question";
        Shell("xdotool key 3");
        ASSERT_TRUE(WaitForPicture([&](const Image& image) { return !question(image) && !MenuShown(image); }))
            << "no title";
        Shell("xdotool key x && xdotool key Escape");
        ASSERT_TRUE(WaitForPicture([&](const Image& image) { return MenuShown(image); })) << "the menu is not back";
        CloseWindow();
    }
}

// Without a window system there is nothing to show the game on: one line says so,
// and the program ends as when graphics cannot start, instead of playing unseen.
TEST(WindowProgram, WithoutAWindowSystemSaysSoAndEnds)
{
    const std::string dir = FreshGameDir("window-program-no-display");
    struct Case {
        const char* environment;
        const char* said;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "no window system"},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:64999", "cannot open a window"},
    };
    for (const Case& c : cases) {
        std::string status = Shell("cd " + dir + " && " + c.environment + " timeout 60 " TRIQUEL_WINDOW_PROGRAM
                                   " >/dev/null 2>stderr.txt; echo $?");
        EXPECT_EQ(status, "1") << c.environment;
        std::string said = ReadText(dir + "/stderr.txt");
        EXPECT_NE(said.find(c.said), std::string::npos) << c.environment << ": " << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than a line: " << said;
    }
}

// A display that takes the connection and never answers (a hung server, a dead
// forwarding): the program ends at once on SIGTERM, SIGINT or SIGHUP, and without
// one it gives up by itself with a line, instead of waiting for ever.
TEST(WindowProgram, ADisplayThatNeverAnswersIsGivenUpOn)
{
    const std::string dir = FreshGameDir("window-program-mute-display");
    std::filesystem::create_directories("/tmp/.X11-unix");
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    int number = 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    for (number = 870; number < 990; ++number) {
        std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", number);
        if (!std::filesystem::exists(address.sun_path) &&
            bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            break;
    }
    ASSERT_LT(number, 990) << "no free display number";
    ASSERT_EQ(listen(listening, 8), 0);
    const std::string socketPath = address.sun_path;
    auto start = [&] {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0 || !freopen("stderr.txt", "w", stderr)) _exit(127);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
            execl(TRIQUEL_WINDOW_PROGRAM, TRIQUEL_WINDOW_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    // The status once the program ends, or -1 after the limit (and the program killed).
    auto wait = [](pid_t pid, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() >= end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status;
    };
    // Once the program's connection has been taken, it waits for an answer.
    auto connected = [&] {
        pollfd ready{listening, POLLIN, 0};
        if (poll(&ready, 1, 60000) != 1) return -1;
        return accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    };
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = start();
        const int connection = connected();
        ASSERT_GE(connection, 0) << "the program never connected";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside its wait for the answer
        kill(pid, signal);
        const int status = wait(pid, std::chrono::seconds(30));
        close(connection);
        ASSERT_NE(status, -1) << "the signal did not end it";
        // Ended by the signal itself, not by giving up later.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    }
    const pid_t pid = start();
    const int connection = connected();
    ASSERT_GE(connection, 0) << "the program never connected";
    const int status = wait(pid, std::chrono::seconds(90));
    close(connection);
    close(listening);
    std::filesystem::remove(socketPath);
    ASSERT_NE(status, -1) << "the program waited on";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    const std::string said = ReadText(dir + "/stderr.txt");
    EXPECT_NE(said.find("did not answer"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than a line: " << said;
}

// --help and --version on a full disk: the answer is lost, and the exit code says so.
TEST(WindowProgram, AnAnswerThatCannotBeWrittenIsAFailure)
{
    for (const char* option : {"--help", "--version"}) {
        const std::string status = Shell(std::string(TRIQUEL_WINDOW_PROGRAM " ") + option + " >/dev/full 2>/dev/null; echo $?");
        EXPECT_EQ(status, "1") << option;
    }
}

}  // namespace
