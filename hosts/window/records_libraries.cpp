#include "records_libraries.h"

#include <dlfcn.h>

namespace records {

namespace {

template <typename Function>
bool Take(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const CurlLibrary* OpenCurl()
{
    static CurlLibrary curl;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    const bool found = Take(library, "curl_global_init", curl.globalInit) &&
                       Take(library, "curl_easy_init", curl.easyInit) &&
                       Take(library, "curl_easy_setopt", curl.easySetopt) &&
                       Take(library, "curl_easy_perform", curl.easyPerform) &&
                       Take(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                       Take(library, "curl_easy_cleanup", curl.easyCleanup) &&
                       Take(library, "curl_slist_append", curl.slistAppend) &&
                       Take(library, "curl_slist_free_all", curl.slistFreeAll);
    if (!found || curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;
}

}  // namespace

const CurlLibrary* Curl()
{
    static const CurlLibrary* curl = OpenCurl();
    return curl;
}

bool Sha256(const void* bytes, std::size_t size, unsigned char digest[32])
{
    using Hash = unsigned char* (*)(const unsigned char*, std::size_t, unsigned char*);
    static const Hash hash = [] {
        Hash h = nullptr;
        void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (library) Take(library, "SHA256", h);
        return h;
    }();
    return hash && hash(static_cast<const unsigned char*>(bytes), size, digest);
}

}  // namespace records
