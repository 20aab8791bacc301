// Fuzzes the mount table reader with whole mountinfo texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/volumes/mountinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& entry : norva::platform::parse_mountinfo(text)) {
    if (entry.mount_point.empty()) __builtin_trap();
  }
  return 0;
}
