// Fuzzes the camera XML reader: the first byte picks the XML type, the rest is the file. Any bytes
// give a record or a failure text; a record goes out as JSON.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/codec/codec.h"
#include "config/xml_type/read_camera_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto type = static_cast<norva::XmlType>(data[0] % 3);
  const auto read = norva::read_camera_xml_text(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), type);
  if (read.ok()) {
    (void)norva::codec::to_compact(*read);
  } else if (read.error().empty()) {
    __builtin_trap();
  }
  return 0;
}
