// What the window's tests of the shared board share: the fixture that opens
// "Récords de todos" and plays the day's Bloquerama from it, and what the window said.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "real_window.h"
#include "records_servers.h"
#include "script_run.h"

// The times part occurs in text.
inline int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The replays on the shelf still waiting to be sent.
inline std::vector<std::string> Pending(const std::string& shelf)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(shelf, ec))
        if (e.path().extension() == ".pendiente") files.push_back(e.path().string());
    return files;
}

// The script driver's picture of the screen a script reaches from the menu, to wait for
// in the window (the game's own screens are drawn the same in both).
inline Png ScriptShot(const std::string& name, const std::string& script)
{
    const std::string game = FreshGameDir("shot-" + name);
    RunScript(game, script + "\nshot shot.png\n");
    return ReadPng(game + "/shot.png");
}

class RecordsWindow : public RealWindow {
protected:
    // The window's picture shows, from (x1, y1) to (x2, y2), what want shows there.
    static bool SameRegion(const Image& shot, const Png& want, int x1, int y1, int x2, int y2)
    {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (Pixel(shot, x, y) != want.At(x, y)) return false;
        return true;
    }
    bool WaitForScreen(const Png& want, int x1, int y1, int x2, int y2)
    {
        return WaitForPicture([&](const Image& i) { return SameRegion(i, want, x1, y1, x2, y2); });
    }
    std::string Said() const { return ReadText(dir + "/stderr.txt"); }
    bool SaidTimes(const std::string& part, int times, std::chrono::seconds limit = std::chrono::seconds(120))
    {
        return WaitFor([&] { return Count(Said(), part) >= times; }, limit);
    }
    // F7, then Tab: "Récords de todos", once the board it opens on is read.
    void OpenBoard(const ListeningProcess& server, const std::string& category)
    {
        const int before = server.Lines("GET /api/boards/" + category + "?");
        Shell("xdotool key F7");
        Shell("sleep 1");
        Shell("xdotool key Tab");
        ASSERT_TRUE(WaitFor([&] { return server.Lines("GET /api/boards/" + category + "?") > before; }))
            << "the board is not read";
        Shell("sleep 0.5");
    }
    // A ranked Bloquerama from the board: the day's challenge, agreed to once; a name,
    // a few drops, then out through Esc and yes.
    void PlayDailyBloquerama(bool agree)
    {
        const int starts = Count(Said(), "empieza en el menú");
        Shell("xdotool key r");
        if (agree) {
            Shell("sleep 0.5");
            Shell("xdotool key s");
        }
        ASSERT_TRUE(SaidTimes("empieza en el menú", starts + 1)) << Said();
        Shell("sleep 1.5");
        Shell("xdotool type Ana");
        Shell("xdotool key Return");
        Shell("xdotool key --delay 60 j j space space space l k space space space");
        Shell("sleep 1");
        Shell("xdotool key Escape");
        Shell("sleep 0.5");
        Shell("xdotool key s");
    }
};

