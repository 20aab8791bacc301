// Fuzzes the compound file and both decryptions: any bytes give a package or a failure text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/office_crypto/office_crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto package = norva::office_crypto::decrypt_package(
      std::string_view(reinterpret_cast<const char*>(data), size), "zolvik");
  if (!package.ok() && package.error().empty()) __builtin_trap();
  return 0;
}
