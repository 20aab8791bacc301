#include "config/xml_type/float32_codec.h"

#include <charconv>

namespace norva::codec {

std::string float32_text(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void Codec<float>::write(Writer& w, float v) {
  // The float's shortest digits read as a double give the same digits back through the f64 writer.
  double wide = static_cast<double>(v);
  const std::string digits = float32_text(v);
  std::from_chars(digits.data(), digits.data() + digits.size(), wide);
  w.float64(wide);
}

}  // namespace norva::codec
