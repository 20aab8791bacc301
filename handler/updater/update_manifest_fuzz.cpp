// Any manifest text: read or refused, never a crash; a version pair compares or is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "handler/updater/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto manifest = norva::handler::updater::parse_update_manifest(text);
  if (manifest) (void)norva::handler::updater::is_newer_version(manifest->version, "5.5.1");
  return 0;
}
