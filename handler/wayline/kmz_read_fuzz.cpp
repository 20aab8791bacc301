// Reads arbitrary bytes as a KMZ: no crash, and whatever is extracted lies inside "<data>/temp".
// The same bytes as an entry name: cleaned components are plain names, and a route name that
// passes the check is one component.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/file_name/plain_file_name.h"
#include "handler/wayline/kml_entry_name.h"
#include "handler/wayline/kmz_read.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norva::handler::wayline;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& part : clean_entry_name(bytes)) {
    if (part.empty() || part == "." || part == ".." || part.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
      std::abort();
    }
  }
  if (norva::file_name::is_plain(bytes) && (bytes.find('/') != std::string::npos || bytes == "..")) std::abort();

  static const fs::path root = [] {
    char base[] = "/tmp/norva_kmz_fuzz_XXXXXX";
    if (!mkdtemp(base)) std::abort();
    return fs::path(base);
  }();
  const fs::path kmz = root / "in.kmz";
  std::ofstream(kmz, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto got = extract_kml_from_kmz(kmz.string(), root / "data", 1 << 20);
  if (got) {
    const std::string temp = (root / "data" / "temp").string() + "/";
    if (got->rfind(temp, 0) != 0 || fs::path(*got).lexically_normal().string().rfind(temp, 0) != 0) std::abort();
  }
  fs::remove_all(root / "data");
  return 0;
}
