/*
 * Reads minisign public key and signature texts into fixed-size structures and checks a file
 * against them with OpenSSL's Ed25519. Both parsers split the text into lines, pass the Base64
 * lines through decode_base64 and check the decoded length before they copy fields out by offset.
 * verify_minisign takes the two parsed values, chooses between the file's digest and its whole
 * content by the `prehashed` flag, and then makes a second signature check that covers the trusted
 * comment. No state is kept between calls.
 */
#include "handler/updater/minisign.h"

#include <openssl/evp.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "config/base64/base64.h"

namespace norva::handler::updater {
namespace {

// The two deleters let unique_ptr free the OpenSSL objects on every return path, early failures
// included.
struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// The lines of a small text file, without their "\r\n" or "\n" ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, so the caller's text must outlive them. "a\r\nb\n" gives "a" and
  // "b": a line end at the very end adds no empty line.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Copies exactly N bytes whatever the size of `from`, so the caller must have checked the length
// before.
template <std::size_t N>
void copy_bytes(std::array<std::uint8_t, N>& to, std::string_view from) {
  std::memcpy(to.data(), from.data(), N);
}

bool ed25519_valid(const std::array<std::uint8_t, 32>& public_key, const std::array<std::uint8_t, 64>& signature,
                   const unsigned char* message, std::size_t size) {
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  // The digest argument stays null because Ed25519 hashes the message itself; OpenSSL refuses a
  // separate digest here.
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // OpenSSL returns 0 or a negative number on failure, so only an exact 1 counts as valid.
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message, size) == 1;
}

Result<std::string> read_whole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{"cannot read " + file.string()};
  // Ed25519 takes its message in one call, not in pieces, so a legacy signature needs the whole
  // file in memory.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Error{"cannot read " + file.string()};
  return bytes;
}

Result<std::array<unsigned char, 64>> blake2b_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{"cannot read " + file.string()};
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  const EVP_MD* md = EVP_blake2b512();
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return Error{"BLAKE2b-512 is not available"};
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read is usually short and sets the fail state, yet gcount() still tells how many
    // bytes arrived. They are hashed before the loop condition is tested again.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // The loop ends both at the end of the file and on a read error; only bad() tells them apart.
  if (in.bad()) return Error{"cannot read " + file.string()};
  std::array<unsigned char, 64> digest{};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1 || size != digest.size()) {
    return Error{"BLAKE2b-512 failed"};
  }
  return digest;
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return Error{"not Base64: the length is not a multiple of 4"};
  auto bytes = base64::decode(text);
  if (!bytes) return Error{"not Base64: unexpected character"};
  return std::move(*bytes);
}

Result<MinisignKey> parse_minisign_key(std::string_view key_file) {
  const auto lines = lines_of(key_file);
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) {
    return Error{"public key: expected an untrusted comment line and a key line"};
  }
  auto raw = decode_base64(lines[1]);
  if (!raw) return Error{"public key: " + raw.error()};
  // 42 bytes are 2 of algorithm, 8 of key id and 32 of key. The exact size makes the fixed offsets
  // below valid.
  if (raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return Error{"public key: not an Ed25519 minisign key"};
  MinisignKey key;
  copy_bytes(key.id, std::string_view(*raw).substr(2, 8));
  copy_bytes(key.public_key, std::string_view(*raw).substr(10, 32));
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view signature_file) {
  const auto lines = lines_of(signature_file);
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrusted)) {
    return Error{"signature: expected four lines (untrusted comment, signature, trusted comment, global signature)"};
  }
  auto raw = decode_base64(lines[1]);
  if (!raw) return Error{"signature: " + raw.error()};
  // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature.
  if (raw->size() != 74) return Error{"signature: wrong length"};
  MinisignSignature signature;
  const std::string_view algorithm = std::string_view(*raw).substr(0, 2);
  if (algorithm == "ED") {
    signature.prehashed = true;
  } else if (algorithm != "Ed") {
    return Error{"signature: unknown algorithm"};
  }
  copy_bytes(signature.key_id, std::string_view(*raw).substr(2, 8));
  copy_bytes(signature.signature, std::string_view(*raw).substr(10, 64));
  // Kept without its prefix, because the global signature covers only the text after "trusted
  // comment: ".
  signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  auto global = decode_base64(lines[3]);
  if (!global) return Error{"signature: global signature: " + global.error()};
  if (global->size() != 64) return Error{"signature: global signature: wrong length"};
  copy_bytes(signature.global_signature, *global);
  return signature;
}

Result<void> verify_minisign(const MinisignKey& key, const MinisignSignature& signature,
                             const std::filesystem::path& file) {
  // Compared first so that a signature by another key gets its own message instead of a plain
  // mismatch.
  if (key.id != signature.key_id) return Error{"signature check failed at the key id: signed with another key"};
  bool valid = false;
  if (signature.prehashed) {
    auto digest = blake2b_of(file);
    if (!digest) return Error{"signature check failed at the file signature: " + digest.error()};
    // The 64 digest bytes are themselves the signed message.
    valid = ed25519_valid(key.public_key, signature.signature, digest->data(), digest->size());
  } else {
    auto bytes = read_whole(file);
    if (!bytes) return Error{"signature check failed at the file signature: " + bytes.error()};
    valid = ed25519_valid(key.public_key, signature.signature, reinterpret_cast<const unsigned char*>(bytes->data()),
                          bytes->size());
  }
  if (!valid) return Error{"signature check failed at the file signature: the file does not match"};
  // The signature is raw bytes and may contain zeros, hence the explicit length. With the comment
  // "norva 5.6.0" the message is 64 + 11 = 75 bytes.
  std::string global_message(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
  global_message += signature.trusted_comment;
  if (!ed25519_valid(key.public_key, signature.global_signature,
                     reinterpret_cast<const unsigned char*>(global_message.data()), global_message.size())) {
    return Error{"signature check failed at the global signature: the trusted comment was changed"};
  }
  return {};
}

}  // namespace norva::handler::updater
