#include "platform/token/token_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace norva::platform {
namespace {

constexpr std::string_view kMarker = "NVT1";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
using Key = std::array<unsigned char, kKeySize>;

Error system_error_text(int error) {
  return Error{std::system_category().message(error) + " (os error " + std::to_string(error) + ")"};
}

std::optional<Key> read_key(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Key key{};
  const ssize_t n = ::read(fd, key.data(), key.size() + 1);
  ::close(fd);
  if (n != static_cast<ssize_t>(key.size())) return std::nullopt;
  return key;
}

// A new random key, written to a private temporary file and linked into place, so that of two
// programs creating it at once both end up with the one that won.
Result<Key> create_key(const std::filesystem::path& path) {
  Key key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return Error{"no random bytes for the token key"};
  std::filesystem::path temporary = path;
  temporary += "." + std::to_string(::getpid()) + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return system_error_text(errno);
  ::fchmod(fd, 0600);
  const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temporary.c_str());
    return system_error_text(error);
  }
  const int linked = ::link(temporary.c_str(), path.c_str());
  const int link_error = errno;
  ::unlink(temporary.c_str());
  if (linked != 0) {
    if (link_error != EEXIST) return system_error_text(link_error);
    if (auto existing = read_key(path)) return *existing;
    return Error{"the token key file is unreadable"};
  }
  return key;
}

std::string base64_encode(const std::vector<unsigned char>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::vector<unsigned char>> base64_decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

}  // namespace

std::filesystem::path token_key_path(const std::filesystem::path& data_dir) { return data_dir / "token.key"; }

Result<std::string> protect_token(const std::filesystem::path& data_dir, std::string_view token) {
  const auto path = token_key_path(data_dir);
  std::optional<Key> key = read_key(path);
  if (!key) {
    auto created = create_key(path);
    if (!created) return Error{created.error()};
    key = *created;
  }
  std::vector<unsigned char> out(kMarker.begin(), kMarker.end());
  out.resize(kMarker.size() + kNonceSize);
  if (RAND_bytes(out.data() + kMarker.size(), kNonceSize) != 1) return Error{"no random bytes for the token nonce"};
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  const std::size_t body = out.size();
  out.resize(body + token.size() + kTagSize);
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), out.data() + kMarker.size()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data() + body, &length, reinterpret_cast<const unsigned char*>(token.data()),
                        static_cast<int>(token.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + body + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + body + token.size()) != 1) {
    return Error{"the token could not be protected"};
  }
  return base64_encode(out);
}

std::optional<std::string> unprotect_token(const std::filesystem::path& data_dir, std::string_view text) {
  const auto bytes = base64_decode(text);
  if (!bytes || bytes->size() < kMarker.size() + kNonceSize + kTagSize ||
      std::string_view(reinterpret_cast<const char*>(bytes->data()), kMarker.size()) != kMarker) {
    return std::nullopt;
  }
  const auto key = read_key(token_key_path(data_dir));
  if (!key) return std::nullopt;
  const unsigned char* nonce = bytes->data() + kMarker.size();
  const unsigned char* cipher = nonce + kNonceSize;
  const std::size_t cipher_size = bytes->size() - kMarker.size() - kNonceSize - kTagSize;
  std::vector<unsigned char> tag(cipher + cipher_size, cipher + cipher_size + kTagSize);
  std::string plain(cipher_size, '\0');
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, cipher,
                        static_cast<int>(cipher_size)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace norva::platform
