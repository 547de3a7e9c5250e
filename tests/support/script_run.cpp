/*
 * Plays scripts through the driver as a child process and reads back what the run leaves. A test
 * usually takes a directory from FreshGameDir, which empties it through ScratchDir and has the
 * data generator fill it, then hands it to RunScript for the output and exit code. Files and shots
 * written by the run are read afterwards with the readers at the end.
 */
#include "script_run.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "graphics.h"

namespace fs = std::filesystem;

namespace {
// Single quotes cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

// Deletes what an earlier call left under the same name, so tests that may run at the same time
// need different names.
std::string ScratchDir(const std::string& name)
{
    fs::path dir = fs::path(TRIQUEL_TEST_TMP) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string FreshGameDir(const std::string& name)
{
    std::string dir = ScratchDir(name);
    std::string command = std::string(TRIQUEL_DATAGEN) + " " + Quote(dir);
    if (std::system(command.c_str()) != 0) throw std::runtime_error("datagen failed");
    return dir;
}

ScriptResult RunScript(const std::string& dir, const std::string& script, const std::string& options)
{
    std::string scriptPath = dir + "/.test-script";
    WriteBytes(scriptPath, std::vector<uint8_t>(script.begin(), script.end()));
    // The options stay unquoted so that the shell splits them into arguments. Standard error joins
    // the output, because the search for sanitizer reports below reads only that.
    std::string command = "cd " + Quote(dir) + " && " + TRIQUEL_SCRIPT_DRIVER + " " + options + " " +
                          Quote(scriptPath) + " </dev/null 2>&1";
    ScriptResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start the script driver");
    char buffer[4096];
    // The pipe is read to its end before pclose; a driver still writing to a closed pipe would be
    // sent SIGPIPE.
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    // A death by signal is told as shells do, 128 plus the signal's number: SIGSEGV (11) gives
    // 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    fs::remove(scriptPath);
    // A sanitizer's runtime error need not change the exit code, so the text is searched too.
    // ADD_FAILURE marks the test failed, yet the result is still returned.
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", ": runtime error: "})
        if (result.output.find(report) != std::string::npos) ADD_FAILURE() << "sanitizer report:\n" << result.output;
    return result;
}

// Only an exact match counts, and the lowest number wins if the palette repeats a colour. The
// point must lie inside the picture.
int Png::ColourAt(int x, int y) const
{
    uint32_t c = At(x, y);
    for (int i = 0; i < 16; ++i)
        if (DefaultPalette[i] == c) return i;
    return -1;
}

Png ReadPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) throw std::runtime_error("bad png " + path);
    Png png;
    png.width = int(image.width);
    png.height = int(image.height);
    png.rgb.resize(std::size_t(png.width) * std::size_t(png.height));
    // Row stride 0 made libpng pack the rows without padding, so pixel i starts at byte 3 * i;
    // bytes 255, 128, 0 become 0xFF8000.
    for (std::size_t i = 0; i < png.rgb.size(); ++i)
        png.rgb[i] = uint32_t(pixels[3 * i]) << 16 | uint32_t(pixels[3 * i + 1]) << 8 | pixels[3 * i + 2];
    return png;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty string here, where ReadBytes throws.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
