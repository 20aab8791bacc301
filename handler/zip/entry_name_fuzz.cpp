// Decodes arbitrary stored name bytes and applies the safe-name rule: no crash, and every component
// kept is one plain name.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/codec/utf8.h"
#include "handler/zip/entry_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norva::handler::zip;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto decoded = decode_unflagged_name(raw);
  if (decoded && !norva::codec::utf8::is_valid(*decoded)) std::abort();
  for (const std::string_view name : {raw, decoded ? std::string_view(*decoded) : raw}) {
    const auto parts = safe_components(name);
    if (!parts) continue;
    for (const auto& part : *parts) {
      if (part.empty() || part == "." || part == ".." || part.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        std::abort();
      }
    }
  }
  return 0;
}
