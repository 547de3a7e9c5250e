#include "settings_file.h"

#include <filesystem>

#include "whole_file.h"

namespace fs = std::filesystem;

namespace settings_file {

namespace {
// The files are a few hundred bytes: anything much longer is not one of them.
constexpr std::size_t LongestFile = 8192;
}  // namespace

std::optional<std::string> Read(const std::string& path)
{
    if (path.empty()) return std::nullopt;
    return whole_file::Read(path, LongestFile);
}

bool Replace(const std::string& path, const std::string& text)
{
    if (path.empty()) return false;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    return whole_file::Replace(path, fs::path(path).filename().string() + ".new", text.data(), text.size()) == 0;
}

}  // namespace settings_file
