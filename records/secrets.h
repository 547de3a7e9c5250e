// Secrets and names the server makes: players' secrets are kept only as a
// salted PBKDF2-SHA-256 hash; identifiers are random; replays are named by
// the SHA-256 of their bytes.
#pragma once

#include <string>
#include <string_view>

namespace records {

// n random bytes as lower-case hex (from the system's generator).
std::string RandomHex(int bytes);
// The hash of secret with salt, as hex.
std::string HashSecret(std::string_view secret, std::string_view salt);
// True when secret hashes to hash with salt (compared in constant time).
bool SecretMatches(std::string_view secret, std::string_view salt, std::string_view hash);
// SHA-256 of bytes, as hex.
std::string Sha256Hex(std::string_view bytes);

}  // namespace records
