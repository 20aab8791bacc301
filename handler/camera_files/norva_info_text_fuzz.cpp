// Fuzzes the reading of a camera information text and the model name rewriting.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/codec/utf8.h"
#include "handler/camera_files/norva_info_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The file is read only when it is UTF-8.
  if (!norva::codec::utf8::is_valid(text)) return 0;
  auto info = norva::handler::camera_files::parse_norva_info_text(text);
  // A stored value is never empty.
  if (info.sn && info.sn->empty()) __builtin_trap();
  norva::handler::camera_files::normalize_psdk_model(info);
  (void)norva::handler::camera_files::trim_unicode_space(text);
  return 0;
}
