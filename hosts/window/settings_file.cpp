#include "settings_file.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace settings_file {

void Replace(const std::string& path, const std::string& text)
{
    if (path.empty()) return;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    const std::string fresh = path + ".new";
    {
        std::ofstream out(fresh, std::ios::trunc);
        if (!out) return;
        if (!(out << text).flush()) return;
    }
    fs::rename(fresh, path, error);
    if (error) fs::remove(fresh, error);
}

}  // namespace settings_file
