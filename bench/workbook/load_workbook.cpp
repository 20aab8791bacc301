// load_workbook FILE: decrypts and reads a configuration workbook, prints the number of rows.
// load_workbook --spins: only the password key derivation's 100,000 SHA-512 spins, for comparison.
#include <cstdio>
#include <cstring>

#include "config/camera_workbook/camera_workbook.h"
#include "config/office_crypto/crypto_parts.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--spins") == 0) {
    const auto hash = norva::office_crypto::detail::spun_hash(
        EVP_sha512(), std::string(16, 's'), norva::office_crypto::detail::utf16le("zolvik"), 100000);
    std::printf("%02x\n", static_cast<unsigned char>(hash[0]));
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_workbook FILE | --spins\n");
    return 2;
  }
  const norva::WorkbookLoad load = norva::load_config_workbook(argv[1], "zolvik");
  if (load.failure != norva::WorkbookLoad::Failure::none) {
    std::fprintf(stderr, "%s\n", load.error.c_str());
    return 1;
  }
  std::printf("%zu\n", load.rows.size());
  return 0;
}
