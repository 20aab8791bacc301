// Unpacks arbitrary archive bytes into a scratch folder: no crash, and nothing but the archive and
// the extraction folder (holding no link) is ever found in the scratch folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "handler/zip/unzip_beside.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path scratch = fs::temp_directory_path() / ("norva_unzip_fuzz_" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path archive = scratch / "input.zip";
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  (void)norva::handler::zip::unzip_into(archive.string(), scratch / "out", {.max_bytes = 1 << 22, .max_entries = 256});
  for (const auto& item : fs::directory_iterator(scratch)) {
    if (item.path() != archive && item.path() != scratch / "out") std::abort();
  }
  if (fs::exists(scratch / "out")) {
    for (const auto& item : fs::recursive_directory_iterator(scratch / "out")) {
      if (item.is_symlink()) std::abort();
    }
  }
  fs::remove_all(scratch);
  return 0;
}
