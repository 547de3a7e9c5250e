#include "page_files.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "api.h"

namespace records {
namespace {

const std::map<std::string, std::string> Types = {
    {".html", "text/html; charset=utf-8"},      {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},        {".wasm", "application/wasm"},
    {".webmanifest", "application/manifest+json"}, {".png", "image/png"},
    {".svg", "image/svg+xml"},                  {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},      {".json", "application/json"},
};

// The path with %XX decoded; empty when it decodes to something no file of the page has.
std::string Decoded(const std::string& path)
{
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && std::isxdigit((unsigned char)path[i + 1]) &&
            std::isxdigit((unsigned char)path[i + 2])) {
            out += char(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += path[i];
        }
    }
    for (char c : out)
        if ((unsigned char)c < 32 || c == '\\') return {};
    return out;
}

}  // namespace

PageFiles::PageFiles(std::string dir) : dir_(std::filesystem::weakly_canonical(dir).string()) {}

http::Response PageFiles::Serve(const http::Request& request) const
{
    if (request.method != "GET" && request.method != "HEAD") return Api::Error(405, "method");
    std::string path = Decoded(request.path);
    if (path.empty() || path[0] != '/') return Api::Error(404, "not_found");
    // No part may climb out or name a hidden file.
    std::stringstream parts(path.substr(1));
    for (std::string part; std::getline(parts, part, '/');)
        if (!part.empty() && part[0] == '.') return Api::Error(404, "not_found");
    if (path.back() == '/') path += "index.html";
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::weakly_canonical(dir_ + path, ec);
    const std::string fullText = full.string();
    if (ec || fullText.compare(0, dir_.size() + 1, dir_ + "/") != 0 || !std::filesystem::is_regular_file(full, ec))
        return Api::Error(404, "not_found");
    std::ifstream in(full, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    http::Response response;
    response.body = bytes.str();
    const auto type = Types.find(full.extension().string());
    response.contentType = type == Types.end() ? "application/octet-stream" : type->second;
    const auto stamp = std::filesystem::last_write_time(full, ec).time_since_epoch().count();
    const std::string tag = "\"" + std::to_string(response.body.size()) + "-" + std::to_string(stamp) + "\"";
    response.headers = {{"Cache-Control", "no-cache"}, {"ETag", tag}, {"X-Content-Type-Options", "nosniff"}};
    if (request.Header("if-none-match") == tag) {
        response.status = 304;
        response.body.clear();
    }
    return response;
}

}  // namespace records
