#include "records_pending.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "replay_shelf.h"
#include "settings_file.h"

namespace fs = std::filesystem;

namespace records {

bool MarkPending(const Pending& p)
{
    const std::string path = p.replayPath + replay::PendingSuffix;
    settings_file::Replace(path, "server=" + p.server + "\nchallenge=" + p.challenge + "\n");
    std::error_code ec;
    return fs::exists(path, ec);
}

std::vector<Pending> ListPending(const std::string& shelf, const std::string& server)
{
    std::vector<Pending> found;
    std::error_code ec;
    const std::string suffix = replay::PendingSuffix;
    for (const fs::directory_entry& e : fs::directory_iterator(shelf, ec)) {
        const std::string name = e.path().string();
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        Pending p;
        p.replayPath = name.substr(0, name.size() - suffix.size());
        std::istringstream in(settings_file::Read(name).value_or(""));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("server=", 0) == 0) p.server = line.substr(7);
            if (line.rfind("challenge=", 0) == 0) p.challenge = line.substr(10);
        }
        if (p.server == server && !p.challenge.empty() && fs::exists(p.replayPath, ec)) found.push_back(p);
    }
    std::sort(found.begin(), found.end(), [](const Pending& a, const Pending& b) { return a.replayPath < b.replayPath; });
    return found;
}

void ClearPending(const std::string& replayPath)
{
    std::error_code ec;
    fs::remove(replayPath + replay::PendingSuffix, ec);
}

}  // namespace records
