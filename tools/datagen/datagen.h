// The data tool: writes every installed file into the game directory,
// byte-identical on every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Writes bytes to dir/name, replacing what was there.
void WriteGameFile(const std::string& dir, const std::string& name, const Bytes& bytes);
// The screen's rectangle as an image block (the graphics layer's format).
Bytes CaptureBlock(int x1, int y1, int x2, int y2);

// Each subsystem's share of the installed set.
void MakeLauncherFiles(const std::string& dir);
void MakeBloqueramaFiles(const std::string& dir);
void MakeMaboFiles(const std::string& dir);
// The desktop icon: PNGs of these sizes and an SVG, in an icon theme's folders under dir/hicolor/,
// and the window's icon in its own sizes as source, dir/window_icon.inc.
inline constexpr int IconSizes[] = {32, 48, 64, 128, 256};
inline constexpr int WindowIconSizes[] = {16, 32, 48, 64, 128};
void MakeIcons(const std::string& dir);
// The browser page's icons: PNGs of these sizes, dir/icon-SIZE.png.
inline constexpr int WebIconSizes[] = {192, 512};
inline constexpr int MaskableIconSize = 512;
void MakeWebIcons(const std::string& dir);
