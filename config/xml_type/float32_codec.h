// Single-precision numbers in JSON: any JSON number, taken to the nearest float; written in the
// shortest form that reads back to the same float.
#pragma once

#include "config/codec/codec.h"

namespace norva::codec {

std::string float32_text(float value);  // shortest round-trip digits, e.g. "1.1", "2.5", "1e-07"

template <>
struct Codec<float> {
  static std::string_view expected() { return "f32"; }
  static bool read_value(const Json& v, float& out, Failure& f) {
    double wide = 0;
    if (!read_value_f64(v, wide, f)) {
      if (f.message.ends_with("f64")) f.message.replace(f.message.size() - 3, 3, "f32");
      return false;
    }
    out = static_cast<float>(wide);
    return true;
  }
  static bool read_text(TextReader& in, float& out) {
    double wide = 0;
    if (!read_text_f64(in, wide)) return false;
    out = static_cast<float>(wide);
    return true;
  }
  static void write(Writer& w, float v);
};

}  // namespace norva::codec
