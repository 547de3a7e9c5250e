// Helpers for tests that play the whole program through the script driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptResult {
    int exitCode = -1;
    std::string output;  // the driver's standard output
};

// A new, empty scratch directory under the build tree, named after the test.
std::string ScratchDir(const std::string& name);
// A new game directory holding the installed data set as the build makes it.
std::string FreshGameDir(const std::string& name);
// Runs the script driver in dir with the script text; options go before the script name.
ScriptResult RunScript(const std::string& dir, const std::string& script, const std::string& options = "");

struct Png {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
    uint32_t At(int x, int y) const { return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    // The colour number 0–15 of the default palette at (x, y), or -1 for any other colour.
    int ColourAt(int x, int y) const;
};
Png ReadPng(const std::string& path);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ReadText(const std::string& path);
