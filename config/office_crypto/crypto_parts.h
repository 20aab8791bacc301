// The primitives both encryption kinds share (internal to office_crypto).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "config/result.h"

namespace norva::office_crypto::detail {

using Bytes = std::string;

Bytes utf16le(std::string_view utf8);
Bytes le32(std::uint32_t value);
std::uint32_t read_le32(std::string_view bytes, std::size_t at);
std::uint64_t read_le64(std::string_view bytes, std::size_t at);

Bytes digest(const EVP_MD* md, std::string_view a, std::string_view b = {});

// H0 = H(salt + password); Hi = H(le32(i) + Hi-1) for i < spins.
Bytes spun_hash(const EVP_MD* md, std::string_view salt, std::string_view password_utf16, std::uint32_t spins);

// AES without padding; `data` must be a whole number of blocks. CBC when `iv` is given, ECB otherwise.
Result<Bytes> aes_decrypt(std::string_view key, std::string_view iv, std::string_view data, bool cbc);

}  // namespace norva::office_crypto::detail
