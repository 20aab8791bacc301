// Opening an Office document protected with a password (ECMA-376 document encryption, agile or
// standard): the compound file's EncryptionInfo and EncryptedPackage streams give the package bytes.
#pragma once

#include <string>
#include <string_view>

#include "config/result.h"

namespace norva::office_crypto {

// The decrypted package of `file` (the whole encrypted file's bytes). Failure texts name what is
// wrong and never hold the password: "not an OLE compound file", "missing stream EncryptionInfo",
// "unsupported encryption version 3.3", "wrong password", "data integrity check failed", ...
Result<std::string> decrypt_package(std::string_view file, std::string_view password);

}  // namespace norva::office_crypto
