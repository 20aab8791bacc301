#include "config/codec/failure.h"

namespace norva::codec {

std::string Failure::text() const {
  if (!has_position()) return message;
  std::string out = message;
  out += " at line ";
  out += std::to_string(line);
  out += " column ";
  out += std::to_string(column);
  return out;
}

}  // namespace norva::codec
