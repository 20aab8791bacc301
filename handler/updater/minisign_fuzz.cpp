// Any key or signature file text: parsed or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "handler/updater/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)norva::handler::updater::parse_minisign_key(text);
  (void)norva::handler::updater::parse_minisign_signature(text);
  (void)norva::handler::updater::decode_base64(text);
  return 0;
}
