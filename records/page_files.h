// The page's files (`--page DIR`): any path outside /api/ names a file of the
// folder, never one outside it; answered with its type, no-cache and an ETag.
#pragma once

#include <string>

#include "http/server.h"

namespace records {

class PageFiles {
public:
    explicit PageFiles(std::string dir);
    // The file for request (GET or HEAD), or 404.
    http::Response Serve(const http::Request& request) const;

private:
    std::string dir_;
};

}  // namespace records
