// What the window's tests of the shared board share: the fixture that opens
// "Récords de todos" and plays the day's Bloquerama from it, what the window said,
// and the pictures to compare what the window shows with.
#pragma once

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "console.h"
#include "games.h"
#include "graphics.h"
#include "picture_pen.h"
#include "real_window.h"
#include "records_api.h"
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

using json = nlohmann::json;

// A GET of url on the server, read as the window's client reads an answer.
inline records::Answer Get(const std::string& url)
{
    records::Answer a;
    a.body = Shell("curl -s -w '\\n%{http_code}' '" + url + "'");
    const std::size_t cut = a.body.rfind('\n');
    a.status = std::atol(a.body.c_str() + cut + 1);
    a.body.resize(cut);
    return a;
}

// What the board's entry says its game computed, as the viewer tells it.
inline games::Result ResultOf(const json& r, machine::Game game)
{
    games::Result result;
    result.game = game;
    result.points = r.at("points");
    result.lines = r.at("lines"), result.pieces = r.at("pieces"), result.level = r.at("level");
    result.width = r.at("width"), result.height = r.at("height"), result.mines = r.at("mines");
    result.minutes = r.at("minutes"), result.seconds = r.at("seconds");
    const std::string outcome = r.at("outcome");
    result.outcome = outcome == "won" ? games::Outcome::Won : outcome == "lost" ? games::Outcome::Lost
                                                                                 : games::Outcome::Unfinished;
    return result;
}

// The rows y1 to y2 of the window's picture are colour for colour those of want.
inline bool SameRows(const Image& shot, const frame::Picture& want, int y1, int y2)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (shot.ColourAt(shot.window.X(x), shot.window.Y(y)) != want.pixels[std::size_t(y) * ScreenWidth + x])
                return false;
    return true;
}

// The game's picture as the window shows it, kept as a PNG to look at.
inline void KeepPicture(const Image& shot, const std::string& path)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const uint32_t c = shot.At(shot.window.X(x), shot.window.Y(y));
            rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = ScreenWidth;
    image.height = ScreenHeight;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
}

// The line the viewer ends a game on whose play agrees with its file: the result, in
// green, over black (the rest of the picture black).
inline frame::Picture ViewerEnd(const games::Result& result)
{
    frame::Picture told;
    told.width = ScreenWidth;
    told.height = ScreenHeight;
    told.pixels.assign(std::size_t(ScreenWidth) * ScreenHeight, Black);
    picture_pen::Start(told);
    picture_pen::Text(8, ScreenHeight - 28 - 13, Cp437("La partida da " + games::Describe(result, games::Wording::Shown)),
                      LightGreen, DefaultFont, 1);
    picture_pen::Stop();
    return told;
}
// Its rows, in the window's picture.
constexpr int ViewerEndTop = ScreenHeight - 46, ViewerEndBottom = ScreenHeight - 29;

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
        ASSERT_TRUE(WaitFor([&] { return WindowName().find("repeticiones guardadas") != std::string::npos; }))
            << "the replays kept are not up: " << WindowName();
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

