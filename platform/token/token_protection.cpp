/*
 * Seals a token with AES-256-GCM into base64 text and opens it again, under a random key kept in a
 * file in the data folder. The sealed bytes are marker, nonce, ciphertext and tag in that order: a
 * 5-byte token gives 4 + 12 + 5 + 16 = 37 bytes, or 52 characters. Both directions begin with
 * read_key(), but only protect_token() makes or replaces a key file; unprotect_token() gives
 * nothing when the key, the marker or the tag does not fit. A new key is written in full under a
 * temporary name before it takes its place.
 */
#include "platform/token/token_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// A key file as found: missing (or unreadable), no regular file, of the wrong length, or a key.
struct KeyFile {
  std::optional<Key> key;
  // Set once the file could be opened, so an unreadable file counts as missing. protect_token()
  // then goes to create_key(), whose link fails on the taken name and leaves that file as it is.
  bool exists = false;
  bool regular = true;
  std::size_t length = 0;  // of a file of the wrong length: its bytes, up to kMaxKeyRead
};

// Up to this many bytes of a key file are read to tell its length.
constexpr std::size_t kMaxKeyRead = 4096;

KeyFile read_key(const std::filesystem::path& path) {
  KeyFile file;
  // Without blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return file;
  file.exists = true;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    file.regular = false;
    return file;
  }
  std::array<unsigned char, kMaxKeyRead> buffer{};
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  ::close(fd);
  file.length = total;
  // Having read past 32 bytes is what tells a longer file from a key: 33 bytes, such as a key with
  // a line break after it, are refused.
  if (total == kKeySize) {
    Key key{};
    std::copy_n(buffer.begin(), kKeySize, key.begin());
    file.key = key;
  }
  return file;
}

// Why a key file that is there is not used.
std::string refusal_text(const std::filesystem::path& path, const KeyFile& found) {
  if (!found.regular) return "令牌密钥文件" + path.string() + "不是普通文件，已拒绝使用";
  const std::size_t length = found.length;
  // Reading stops at kMaxKeyRead, so a length of 4096 may stand for more.
  const std::string size = length >= kMaxKeyRead ? "至少" + std::to_string(kMaxKeyRead) : std::to_string(length);
  return "令牌密钥文件" + path.string() + "长度为" + size + "字节(应为" + std::to_string(kKeySize) + "字节)，已拒绝使用";
}

// A new random key in a private temporary file beside `path`; the file's name.
Result<std::filesystem::path> write_new_key(const std::filesystem::path& path) {
  Key key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return Error{"no random bytes for the token key"};
  // In the same folder, as link and rename work only within one file system; the process id keeps
  // two programs apart. token.key becomes token.key.4200.new.
  std::filesystem::path temporary = path;
  temporary += "." + std::to_string(::getpid()) + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return system_error_text(errno);
  ::fchmod(fd, 0600);
  // Flushed before the file gets its final name, so that a crash does not leave that name on an
  // empty or partial key.
  const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temporary.c_str());
    return system_error_text(error);
  }
  return temporary;
}

// The key now in the file at `path`, after a new one was put there (or another program's won).
Result<Key> key_in_place(const std::filesystem::path& path) {
  if (auto found = read_key(path); found.key) return *found.key;
  return Error{"the token key file is unreadable"};
}

// A new key at `path` where there was none: linked into place, so that of two programs creating it
// at once both end up with the one that won.
Result<Key> create_key(const std::filesystem::path& path) {
  auto temporary = write_new_key(path);
  if (!temporary) return Error{temporary.error()};
  // link never replaces an existing name, where rename would; EEXIST below therefore means that
  // another key got there first, and that one is used. Removing the temporary name leaves the
  // linked file in place.
  const int linked = ::link(temporary->c_str(), path.c_str());
  const int link_error = errno;
  ::unlink(temporary->c_str());
  if (linked != 0 && link_error != EEXIST) return system_error_text(link_error);
  return key_in_place(path);
}

// A new key in place of a key file of the wrong length, renamed over it.
Result<Key> replace_key(const std::filesystem::path& path) {
  auto temporary = write_new_key(path);
  if (!temporary) return Error{temporary.error()};
  // The exchange is atomic: a reader finds the old file or the new one. Tokens sealed under an
  // earlier key no longer open after it.
  if (::rename(temporary->c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary->c_str());
    return system_error_text(error);
  }
  return key_in_place(path);
}

std::string base64_encode(const std::vector<unsigned char>& bytes) {
  // Four characters for each three bytes begun: 37 bytes give 4 * 13 = 52. EVP_EncodeBlock also
  // writes a NUL, which lands on the string's own terminator.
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
  // EVP_DecodeBlock counts padding as zero bytes: 52 characters give 39, and two = signs bring
  // that back to 37.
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

Result<std::string> protect_token(const std::filesystem::path& data_dir, std::string_view token,
                                  const KeyNotice& notice) {
  const auto path = token_key_path(data_dir);
  const KeyFile found = read_key(path);
  std::optional<Key> key = found.key;
  if (!key) {
    const bool refused = found.exists;
    auto made = refused ? replace_key(path) : create_key(path);
    // The caller hears of a refused file whether or not the new key could be made; a missing file
    // gives no notice.
    if (refused && notice) {
      notice(refusal_text(path, found) + (made ? "，已生成新的密钥" : "，生成新的密钥失败: " + made.error()));
    }
    if (!made) return Error{made.error()};
    key = *made;
  }
  std::vector<unsigned char> out(kMarker.begin(), kMarker.end());
  out.resize(kMarker.size() + kNonceSize);
  // GCM needs a nonce not used before with the same key, so each call draws a new one and stores
  // it in the result for decryption.
  if (RAND_bytes(out.data() + kMarker.size(), kNonceSize) != 1) return Error{"no random bytes for the token nonce"};
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  const std::size_t body = out.size();
  out.resize(body + token.size() + kTagSize);
  // The order is fixed: the tag can be read only after the final step. GCM adds no padding, so the
  // ciphertext is as long as the token and the tag starts right behind it.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), out.data() + kMarker.size()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data() + body, &length, reinterpret_cast<const unsigned char*>(token.data()),
                        static_cast<int>(token.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + body + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + body + token.size()) != 1) {
    return Error{"the token could not be protected"};
  }
  return base64_encode(out);
}

std::optional<std::string> unprotect_token(const std::filesystem::path& data_dir, std::string_view text,
                                           const KeyNotice& notice) {
  const auto bytes = base64_decode(text);
  // At least 4 + 12 + 16 = 32 bytes, the size for an empty token; with fewer, the subtraction for
  // cipher_size would wrap round.
  if (!bytes || bytes->size() < kMarker.size() + kNonceSize + kTagSize ||
      std::string_view(reinterpret_cast<const char*>(bytes->data()), kMarker.size()) != kMarker) {
    return std::nullopt;
  }
  const auto path = token_key_path(data_dir);
  const KeyFile found = read_key(path);
  if (!found.key) {
    if (found.exists && notice) notice(refusal_text(path, found));
    return std::nullopt;
  }
  const Key* key = &*found.key;
  const unsigned char* nonce = bytes->data() + kMarker.size();
  const unsigned char* cipher = nonce + kNonceSize;
  const std::size_t cipher_size = bytes->size() - kMarker.size() - kNonceSize - kTagSize;
  std::vector<unsigned char> tag(cipher + cipher_size, cipher + cipher_size + kTagSize);
  std::string plain(cipher_size, '\0');
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  // The final step compares the tag, which therefore has to be set before it. Until that step
  // succeeds, plain holds unverified bytes and is not returned. A wrong key and a changed text
  // fail alike here.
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
