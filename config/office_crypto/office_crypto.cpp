/*
 * Turns an encrypted Office file and a password into the package bytes. decrypt_package fetches
 * the two streams, reads the version and hands over to decrypt_agile or decrypt_standard. Both
 * derive keys from the password, prove it against a stored verifier, and only then decrypt the
 * package and cut it to its declared size. The agile path also checks an HMAC before decrypting
 * the package. Every failure is returned as a text, and no partial output leaves.
 */
#include "config/office_crypto/office_crypto.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <tinyxml2.h>

#include "config/office_crypto/compound_file.h"
#include "config/office_crypto/crypto_parts.h"

namespace norva::office_crypto {

namespace {

using namespace detail;

// Agile packages are encrypted in pieces of this many bytes, each with its own initialisation
// vector.
constexpr std::size_t kSegment = 4096;

// The declared package size, checked against the stream before anything is allocated for it.
Result<std::uint64_t> package_size(std::string_view package) {
  // This check must come first: it protects the 8-byte read and keeps the subtraction below from
  // wrapping around.
  if (package.size() < 8) return make_error("EncryptedPackage too short");
  const std::uint64_t size = read_le64(package, 0);
  if (size > package.size() - 8) return make_error("EncryptedPackage declares more bytes than it holds");
  return size;
}

// Cuts or extends to an exact length. A 20-byte SHA1 hash fitted to a 32-byte key gains twelve pad
// bytes, while a 64-byte SHA512 hash loses its last 32.
Bytes fitted(Bytes bytes, std::size_t size, char pad) {
  bytes.resize(size, pad);
  return bytes;
}

// Missing or malformed text gives empty bytes, which callers catch through their own length or
// emptiness checks.
Bytes base64(const char* text) {
  if (!text) return {};
  std::string clean;
  for (const char* p = text; *p; ++p) {
    if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t') clean += *p;
  }
  if (clean.size() % 4 != 0) return {};
  Bytes out(clean.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) return {};
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are taken off here. "QUI="
  // decodes to 3 bytes, of which the 2 bytes "AB" remain.
  std::size_t padding = 0;
  if (!clean.empty() && clean.back() == '=') ++padding;
  if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

// Filled twice per document: from keyData for the package itself, and from the encrypted key
// element for the password side. The two may differ in hash, salt and key length, so they must not
// be mixed up.
struct AgileParams {
  const EVP_MD* md = nullptr;
  std::size_t hash_size = 0;
  std::size_t block_size = 0;
  std::size_t key_bytes = 0;
  Bytes salt;
};

Result<AgileParams> agile_params(const tinyxml2::XMLElement* element) {
  AgileParams p;
  if (!element) return make_error("agile encryption description incomplete");
  const char* hash = element->Attribute("hashAlgorithm");
  const char* cipher = element->Attribute("cipherAlgorithm");
  const char* chaining = element->Attribute("cipherChaining");
  if (!hash || !cipher || std::strcmp(cipher, "AES") != 0 || !chaining || std::strcmp(chaining, "ChainingModeCBC") != 0) {
    return make_error("unsupported agile cipher");
  }
  const std::string name = hash;
  p.md = name == "SHA1" ? EVP_sha1() : name == "SHA256" ? EVP_sha256() : name == "SHA384" ? EVP_sha384()
       : name == "SHA512" ? EVP_sha512() : nullptr;
  if (!p.md) return make_error("unsupported hash algorithm " + name);
  p.hash_size = static_cast<std::size_t>(EVP_MD_size(p.md));
  // UnsignedAttribute gives 0 for a missing or non-numeric attribute, which the check below then
  // refuses. A keyBits of 256 becomes 32 bytes.
  p.block_size = element->UnsignedAttribute("blockSize");
  p.key_bytes = element->UnsignedAttribute("keyBits") / 8;
  p.salt = base64(element->Attribute("saltValue"));
  if (p.block_size != 16 || (p.key_bytes != 16 && p.key_bytes != 24 && p.key_bytes != 32) || p.salt.empty()) {
    return make_error("unsupported agile key parameters");
  }
  return p;
}

Result<std::string> decrypt_agile(std::string_view info_xml, std::string_view package, std::string_view password) {
  tinyxml2::XMLDocument document;
  if (document.Parse(info_xml.data(), info_xml.size()) != tinyxml2::XML_SUCCESS) {
    return make_error("encryption description is not XML");
  }
  const tinyxml2::XMLElement* root = document.RootElement();
  // Each lookup passes a null on, so a gap anywhere in the chain ends as a null encrypted_key. A
  // missing keyData is caught by agile_params, and a missing dataIntegrity further down.
  const tinyxml2::XMLElement* key_data = root ? root->FirstChildElement("keyData") : nullptr;
  const tinyxml2::XMLElement* integrity = root ? root->FirstChildElement("dataIntegrity") : nullptr;
  const tinyxml2::XMLElement* encryptors = root ? root->FirstChildElement("keyEncryptors") : nullptr;
  const tinyxml2::XMLElement* encryptor = encryptors ? encryptors->FirstChildElement("keyEncryptor") : nullptr;
  // Only the first keyEncryptor is considered, and its first child is taken whatever its element
  // name.
  const tinyxml2::XMLElement* encrypted_key = encryptor ? encryptor->FirstChildElement() : nullptr;
  if (!encrypted_key) return make_error("agile encryption description incomplete");

  auto data = agile_params(key_data);
  if (!data) return make_error(data.error());
  auto key = agile_params(encrypted_key);
  if (!key) return make_error(key.error());
  const std::uint32_t spins = encrypted_key->UnsignedAttribute("spinCount");
  // The count comes from the file and sets how many hash rounds run, so it is capped before the
  // hashing starts.
  if (spins > 10'000'000) return make_error("spin count too large");

  // The slow hash is computed once; the three keys below each need just one more digest over it.
  const Bytes spun = spun_hash(key->md, key->salt, utf16le(password), spins);
  // The eight block bytes differ per purpose, so the verifier input, the verifier hash and the
  // package key are each decrypted with their own key.
  auto block_key = [&](const char* block) {
    return fitted(digest(key->md, spun, Bytes(block, 8)), key->key_bytes, 0x36);
  };
  const Bytes iv = fitted(key->salt, key->block_size, 0x36);

  auto verifier_input = aes_decrypt(block_key("\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79"), iv,
                                    base64(encrypted_key->Attribute("encryptedVerifierHashInput")), true);
  auto verifier_hash = aes_decrypt(block_key("\xd7\xaa\x0f\x6d\x30\x61\x34\x4e"), iv,
                                   base64(encrypted_key->Attribute("encryptedVerifierHashValue")), true);
  if (!verifier_input || !verifier_hash) return make_error("wrong password");
  // Decrypted fields are whole 16-byte blocks, so anything beyond the salt's length is fill and
  // must not be hashed.
  const Bytes expected = digest(key->md, verifier_input->substr(0, key->salt.size()));
  // The length test comes first so that the comparison stays inside the buffer. A decrypted SHA1
  // value takes 32 bytes, of which the first 20 are compared.
  if (verifier_hash->size() < expected.size() ||
      CRYPTO_memcmp(verifier_hash->data(), expected.data(), expected.size()) != 0) {
    return make_error("wrong password");
  }
  auto secret = aes_decrypt(block_key("\x14\x6e\x0b\xe7\xab\xac\xd0\xd6"), iv,
                            base64(encrypted_key->Attribute("encryptedKeyValue")), true);
  if (!secret || secret->size() < data->key_bytes) return make_error("wrong password");
  // The length comes from keyData, since this key opens the package. A 24-byte key arrives in two
  // blocks, and the 8 surplus bytes would make aes_decrypt refuse it.
  secret->resize(data->key_bytes);

  // Data integrity: an HMAC over the whole EncryptedPackage stream.
  if (!integrity) return make_error("data integrity check missing");
  // From here on the package key and keyData's salt are used, no longer the password's. The two
  // HMAC fields get different initialisation vectors through their own eight bytes.
  auto hmac_key = aes_decrypt(*secret, fitted(digest(data->md, data->salt, "\x5f\xb2\xad\x01\x0c\xb9\xe1\xf6"), 16, 0x36),
                              base64(integrity->Attribute("encryptedHmacKey")), true);
  auto hmac_value = aes_decrypt(*secret, fitted(digest(data->md, data->salt, "\xa0\x67\x7f\x02\xb2\x2c\x84\x33"), 16, 0x36),
                                base64(integrity->Attribute("encryptedHmacValue")), true);
  if (!hmac_key || !hmac_value || hmac_key->size() < data->hash_size || hmac_value->size() < data->hash_size) {
    return make_error("data integrity check failed");
  }
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int mac_length = 0;
  // The 8-byte size prefix is part of the authenticated data, so the declared size is read only
  // after this check has passed.
  HMAC(data->md, hmac_key->data(), static_cast<int>(data->hash_size), reinterpret_cast<const unsigned char*>(package.data()),
       package.size(), mac, &mac_length);
  if (mac_length != data->hash_size || CRYPTO_memcmp(mac, hmac_value->data(), mac_length) != 0) {
    return make_error("data integrity check failed");
  }

  auto size = package_size(package);
  if (!size) return make_error(size.error());
  const std::string_view body = package.substr(8);
  std::string out;
  out.reserve(*size);
  // For a declared size of 5000 the body holds 5008 bytes: segment 0 gives 4096, segment 1 gives
  // 912, and the final resize drops the 8 bytes of fill.
  for (std::uint32_t index = 0; out.size() < *size; ++index) {
    const std::size_t start = static_cast<std::size_t>(index) * kSegment;
    if (start >= body.size()) return make_error("EncryptedPackage ends early");
    std::string_view segment = body.substr(start, kSegment);
    // aes_decrypt refuses partial blocks, so stray bytes at the end are dropped. If that leaves
    // too little output, the next turn starts past the body and reports the early end.
    segment = segment.substr(0, segment.size() - segment.size() % 16);
    // The vector depends on the segment's index, so segments must be numbered from 0 without gaps.
    const Bytes segment_iv = fitted(digest(data->md, data->salt, le32(index)), 16, 0x36);
    auto plain = aes_decrypt(*secret, segment_iv, segment, true);
    if (!plain) return make_error(plain.error());
    out += *plain;
  }
  out.resize(*size);
  return out;
}

Result<std::string> decrypt_standard(std::string_view info, std::string_view package, std::string_view password) {
  // Version (4), flags (4), header size (4), header, verifier.
  if (info.size() < 12) return make_error("EncryptionInfo too short");
  const std::uint32_t header_size = read_le32(info, 8);
  // The minimum of 32 covers the fixed fields read at offsets 8 and 16, and the upper bound keeps
  // the header inside the stream.
  if (header_size < 32 || header_size > info.size() - 12) return make_error("EncryptionInfo header size out of range");
  const std::string_view header = info.substr(12, header_size);
  const std::uint32_t alg_id = read_le32(header, 8);
  const std::uint32_t key_bits = read_le32(header, 16);
  if ((alg_id != 0x660E && alg_id != 0x660F && alg_id != 0x6610) || (key_bits != 128 && key_bits != 192 && key_bits != 256)) {
    return make_error("unsupported standard encryption algorithm");
  }
  const std::string_view verifier = info.substr(12 + header_size);
  // The 72 bytes are salt size, salt, encrypted verifier, hash size and encrypted hash, which
  // places the parts at offsets 4, 20 and 40. Only a 16-byte salt fits these offsets.
  if (verifier.size() < 4 + 16 + 16 + 4 + 32 || read_le32(verifier, 0) != 16) {
    return make_error("EncryptionInfo verifier incomplete");
  }
  const std::string_view salt = verifier.substr(4, 16);
  const std::string_view encrypted_verifier = verifier.substr(20, 16);
  const std::string_view encrypted_hash = verifier.substr(40, 32);

  // The round count is fixed for this kind and not read from the file. One more digest with block
  // number 0 follows the rounds.
  const Bytes hash = digest(EVP_sha1(), spun_hash(EVP_sha1(), salt, utf16le(password), 50000), le32(0));
  // The 20 hash bytes are mixed into the start of two 64-byte blocks with different fill. Their
  // SHA1 digests joined make 40 bytes, enough for the longest key of 32.
  Bytes x1(64, 0x36), x2(64, 0x5c);
  for (std::size_t i = 0; i < hash.size(); ++i) {
    x1[i] = static_cast<char>(x1[i] ^ hash[i]);
    x2[i] = static_cast<char>(x2[i] ^ hash[i]);
  }
  const Bytes key = (digest(EVP_sha1(), x1) + digest(EVP_sha1(), x2)).substr(0, key_bits / 8);

  auto plain_verifier = aes_decrypt(key, {}, encrypted_verifier, false);
  auto plain_hash = aes_decrypt(key, {}, encrypted_hash, false);
  if (!plain_verifier || !plain_hash) return make_error("wrong password");
  const Bytes expected = digest(EVP_sha1(), *plain_verifier);
  // The stored hash decrypts to 32 bytes, but SHA1 yields 20, so only those are compared.
  if (CRYPTO_memcmp(expected.data(), plain_hash->data(), expected.size()) != 0) return make_error("wrong password");

  auto size = package_size(package);
  if (!size) return make_error(size.error());
  std::string_view body = package.substr(8);
  body = body.substr(0, body.size() - body.size() % 16);
  // package_size measured the body before trimming, so the size is checked again. With 20 body
  // bytes and a declared 18, the first check passes, but only 16 bytes can be decrypted.
  if (body.size() < *size) return make_error("EncryptedPackage ends early");
  auto out = aes_decrypt(key, {}, body, false);
  if (!out) return make_error(out.error());
  // Removes the fill of the last block.
  out->resize(*size);
  return out;
}

}  // namespace

Result<std::string> decrypt_package(std::string_view file, std::string_view password) {
  auto streams = read_encrypted_streams(file);
  if (!streams) return make_error(streams.error());
  const std::string_view info = streams->info;
  // Eight bytes cover the version and the four bytes after it, so the reads below and substr(8)
  // stay in range.
  if (info.size() < 8) return make_error("EncryptionInfo too short");
  const unsigned major = static_cast<unsigned char>(info[0]) | (static_cast<unsigned char>(info[1]) << 8);
  const unsigned minor = static_cast<unsigned char>(info[2]) | (static_cast<unsigned char>(info[3]) << 8);
  // The agile description is XML starting at byte 8, while decrypt_standard counts its offsets
  // from the start of the stream and so gets all of it.
  if (major == 4 && minor == 4) return decrypt_agile(info.substr(8), streams->package, password);
  if ((major == 2 || major == 3 || major == 4) && minor == 2) return decrypt_standard(info, streams->package, password);
  return make_error("unsupported encryption version " + std::to_string(major) + "." + std::to_string(minor));
}

}  // namespace norva::office_crypto
