// Fuzzes the Settings.toml reader: any bytes give a record or a failure text, and a record that
// reads writes out as JSON that reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/codec/codec.h"
#include "config/settings/settings_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = norva::parse_settings_toml(text);
  if (!read.ok()) {
    if (read.error().empty()) __builtin_trap();
    return 0;
  }
  const auto back = norva::codec::read_text<norva::SettingsConfig>(norva::codec::to_compact(*read));
  if (!back.ok() || !(*back == *read)) __builtin_trap();
  (void)norva::settings_debug_text(*read);
  return 0;
}
