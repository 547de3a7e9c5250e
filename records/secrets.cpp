#include "secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace records {
namespace {

constexpr int Iterations = 10000;

std::string Hex(const unsigned char* bytes, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

std::string RandomHex(int bytes)
{
    unsigned char buffer[64];
    if (bytes > 64 || RAND_bytes(buffer, bytes) != 1) throw std::runtime_error("sin números al azar");
    return Hex(buffer, std::size_t(bytes));
}

std::string HashSecret(std::string_view secret, std::string_view salt)
{
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(secret.data(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          int(salt.size()), Iterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("PBKDF2 falló");
    return Hex(out, sizeof out);
}

bool SecretMatches(std::string_view secret, std::string_view salt, std::string_view hash)
{
    const std::string made = HashSecret(secret, salt);
    return made.size() == hash.size() && CRYPTO_memcmp(made.data(), hash.data(), made.size()) == 0;
}

std::string Sha256Hex(std::string_view bytes)
{
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
    return Hex(out, sizeof out);
}

}  // namespace records
