// The player on a record server: a handle and a secret. The secret is drawn
// from the system's random source the first time and kept in a file only its
// owner may read, beside the window's settings; it is never shown.
#pragma once

#include <optional>
#include <string>

namespace records {

// 3 to 20 ASCII letters, digits, '_', '-' and '.'.
bool ValidHandle(const std::string& handle);
// One of the characters a handle may hold.
bool HandleCharacter(char c);
// A handle from the login name where it makes one, or "jugador" and four digits.
std::string DefaultHandle();
// The secret file beside the settings file at settingsPath.
std::string SecretPath(const std::string& settingsPath);
// The secret kept at path, made (256 random bits, hexadecimal) if there is none; a
// file that others may read, or that holds no secret, is refused. Nothing, with
// error set (Spanish), when it cannot be had.
std::optional<std::string> LoadOrMakeSecret(const std::string& path, std::string& error);

}  // namespace records
