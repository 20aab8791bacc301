// Minisign public keys and signatures, and the check of a file against them (Ed25519 on OpenSSL).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/result.h"

namespace norva::handler::updater {

struct MinisignKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> public_key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": over the file's BLAKE2b-512; "Ed" (legacy): over the file itself
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// Strict Base64 (standard alphabet, padding required, no blanks inside), not empty.
Result<std::string> decode_base64(std::string_view text);

// The text of a public key file: an "untrusted comment:" line, then the key line.
Result<MinisignKey> parse_minisign_key(std::string_view key_file);

// The text of a signature file: "untrusted comment:" line, signature line, "trusted comment:"
// line, global signature line.
Result<MinisignSignature> parse_minisign_signature(std::string_view signature_file);

// Checks `file` against the signature, in order: the key id, the file's signature, the global
// signature over the signature and the trusted comment. A failure names its step.
Result<void> verify_minisign(const MinisignKey& key, const MinisignSignature& signature,
                             const std::filesystem::path& file);

}  // namespace norva::handler::updater
