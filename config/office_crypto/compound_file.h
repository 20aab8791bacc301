// Streams of an OLE compound file: the two of an encrypted Office document (internal to
// office_crypto), and any stream by name.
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

namespace norva::office_crypto {

// The bytes of the stream `name` at the root of the compound file `file` (an xls workbook's
// "Workbook"). Fails with "not an OLE compound file", "missing stream <name>", ...
Result<std::string> read_compound_stream(std::string_view file, const char* name);

}  // namespace norva::office_crypto
