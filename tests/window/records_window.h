// The window's shared-board tests' fixture: a real window under Xvfb whose standard
// error is read for what it told the player, the board opened by keys, and the day's
// Bloquerama challenge played from it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "real_window.h"
#include "records_servers.h"
#include "script_run.h"

namespace records_window {

inline int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

inline std::vector<std::string> Pending(const std::string& shelf)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(shelf, ec))
        if (e.path().extension() == ".pendiente") files.push_back(e.path().string());
    return files;
}

class RecordsWindow : public RealWindow {
protected:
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
    // A ranked Bloquerama from the board: the day's challenge, agreed to once, the handle
    // offered taken the first time; a name, a few drops, then out through Esc and yes.
    void PlayDailyBloquerama(bool agree, bool chooseHandle)
    {
        const int starts = Count(Said(), "empieza en el menú");
        Shell("xdotool key r");
        if (agree) {
            Shell("sleep 0.5");
            Shell("xdotool key s");
        }
        if (chooseHandle) {
            // The handle editor, which a first ranked game opens, offers the login name.
            Shell("sleep 0.5");
            Shell("xdotool key Return");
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

}  // namespace records_window
