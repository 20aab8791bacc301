/*
 * Supplies the building blocks of both decryption kinds: text and integer conversion to
 * little-endian bytes, hashing, and AES decryption over OpenSSL. Byte strings travel as
 * std::string, so bytes are cast to unsigned char wherever a sign could spread into higher bits.
 * Only aes_decrypt reports failure through Result.
 */
#include "config/office_crypto/crypto_parts.h"

#include <memory>

namespace norva::office_crypto::detail {

// Decodes one UTF-8 sequence per turn and emits its code units low byte first, with no byte order
// mark or terminator. The lead byte picks the sequence length, and each branch also checks that
// the following bytes exist, so reads stay inside the text.
Bytes utf16le(std::string_view utf8) {
  Bytes out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t code = c;
    std::size_t n = 1;
    if (c >= 0xF0 && i + 3 < utf8.size()) {
      code = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) | (utf8[i + 3] & 0x3Fu);
      n = 4;
    } else if (c >= 0xE0 && i + 2 < utf8.size()) {
      code = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      n = 3;
    } else if (c >= 0xC0 && i + 1 < utf8.size()) {
      code = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      n = 2;
    }
    i += n;
    auto unit = [&](std::uint32_t u) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>((u >> 8) & 0xFF);
    };
    // Code points above 0xFFFF need a surrogate pair. For U+1F600 the remainder is 0xF600, giving
    // units D83D and DE00, written as 3D D8 00 DE.
    if (code >= 0x10000) {
      code -= 0x10000;
      unit(0xD800 + (code >> 10));
      unit(0xDC00 + (code & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

Bytes le32(std::uint32_t value) {
  Bytes out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// Goes from the highest byte down, so 10 27 00 00 gives 0x2710, which is 10000. There is no bounds
// check: the caller must make sure that four bytes exist from `at`, or eight for read_le64.
std::uint32_t read_le32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint64_t read_le64(std::string_view bytes, std::size_t at) {
  return read_le32(bytes, at) | (static_cast<std::uint64_t>(read_le32(bytes, at + 4)) << 32);
}

// Hashes a followed by b as one message; the default empty b adds nothing.
Bytes digest(const EVP_MD* md, std::string_view a, std::string_view b) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, md, nullptr);
  EVP_DigestUpdate(ctx, a.data(), a.size());
  EVP_DigestUpdate(ctx, b.data(), b.size());
  EVP_DigestFinal_ex(ctx, out, &length);
  EVP_MD_CTX_free(ctx);
  return Bytes(reinterpret_cast<char*>(out), length);
}

Bytes spun_hash(const EVP_MD* md, std::string_view salt, std::string_view password_utf16, std::uint32_t spins) {
  // The first four bytes hold the round counter and the hash follows directly, so each round
  // hashes one contiguous block and writes its result back over the old hash. With zero spins the
  // result is the hash of salt and password alone.
  unsigned char buffer[4 + EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, md, nullptr);
  EVP_DigestUpdate(ctx, salt.data(), salt.size());
  EVP_DigestUpdate(ctx, password_utf16.data(), password_utf16.size());
  EVP_DigestFinal_ex(ctx, buffer + 4, &length);
  for (std::uint32_t i = 0; i < spins; ++i) {
    buffer[0] = static_cast<unsigned char>(i);
    buffer[1] = static_cast<unsigned char>(i >> 8);
    buffer[2] = static_cast<unsigned char>(i >> 16);
    buffer[3] = static_cast<unsigned char>(i >> 24);
    EVP_DigestInit_ex(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, buffer, 4 + length);
    EVP_DigestFinal_ex(ctx, buffer + 4, &length);
  }
  EVP_MD_CTX_free(ctx);
  return Bytes(reinterpret_cast<char*>(buffer + 4), length);
}

// The key length alone selects AES-128, 192 or 256. In CBC mode only the first 16 bytes of iv are
// used; in ECB mode iv is ignored.
Result<Bytes> aes_decrypt(std::string_view key, std::string_view iv, std::string_view data, bool cbc) {
  const EVP_CIPHER* cipher = nullptr;
  switch (key.size()) {
    case 16: cipher = cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb(); break;
    case 24: cipher = cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb(); break;
    case 32: cipher = cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb(); break;
    default: return make_error("unsupported AES key size " + std::to_string(key.size() * 8));
  }
  if (data.size() % 16 != 0) return make_error("encrypted data is not a whole number of blocks");
  if (cbc && iv.size() < 16) return make_error("initialisation vector too short");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  Bytes out(data.size(), '\0');
  int length = 0;
  if (EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         cbc ? reinterpret_cast<const unsigned char*>(iv.data()) : nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) != 1) {
    return make_error("decryption failed");
  }
  return out;
}

}  // namespace norva::office_crypto::detail
