// The two streams of an encrypted Office document's compound file (internal to office_crypto).
#pragma once

#include <string>
#include <string_view>

#include "config/result.h"

namespace norva::office_crypto::detail {

struct EncryptedStreams {
  std::string info;     // EncryptionInfo
  std::string package;  // EncryptedPackage (its 8-byte size, then the encrypted segments)
};

// Reads both streams with libgsf from the file's bytes. Streams larger than the file are refused.
Result<EncryptedStreams> read_encrypted_streams(std::string_view file);

}  // namespace norva::office_crypto::detail
