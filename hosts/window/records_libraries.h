// libcurl and libcrypto, opened the first time a record server is used: a player
// who never chooses one loads neither (they would add megabytes to every window).
#pragma once

#include <curl/curl.h>

#include <cstddef>

namespace records {

struct CurlLibrary {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...);
    CURLcode (*easyPerform)(CURL* curl);
    CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...);
    void (*easyCleanup)(CURL* curl);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
};

// libcurl, initialised; null when it cannot be opened.
const CurlLibrary* Curl();
// SHA-256 of bytes into digest (32 bytes); false when libcrypto cannot be opened.
bool Sha256(const void* bytes, std::size_t size, unsigned char digest[32]);

}  // namespace records
