// The access token at rest: AES-256-GCM under a random key of this user, kept in a file readable by
// the user alone (mode 0600) in the application data folder. The protected form is standard Base64
// of marker ‖ nonce (12 bytes) ‖ ciphertext ‖ tag (16 bytes); only the same user on the same data
// folder can read it back.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/result.h"

namespace norva::platform {

// The key file under the data folder; created on the first protection.
std::filesystem::path token_key_path(const std::filesystem::path& data_dir);

// Told a line for the log when a key file of the wrong length was refused.
using KeyNotice = std::function<void(const std::string& text)>;

// The protected text of `token`; fails when the key file can neither be read nor created. A key
// file of the wrong length is refused (told to `notice`) and replaced by a new key, as a missing
// one is created.
Result<std::string> protect_token(const std::filesystem::path& data_dir, std::string_view token,
                                  const KeyNotice& notice = {});

// The token inside a protected text; none when the text is not one (not Base64, no marker, another
// key, altered), as for a token that was written in plain, and when the key file has the wrong
// length (told to `notice`; the next protection replaces it).
std::optional<std::string> unprotect_token(const std::filesystem::path& data_dir, std::string_view text,
                                           const KeyNotice& notice = {});

}  // namespace norva::platform
