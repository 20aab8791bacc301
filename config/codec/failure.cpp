/*
 * Puts a Failure into words and makes one from an errno value.
 */
#include "config/codec/failure.h"

#include <cstring>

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

Failure io_failure(int error) {
  std::string message = std::strerror(error);
  message += " (os error ";
  message += std::to_string(error);
  message += ')';
  return Failure{std::move(message), 0, 0, FailureKind::io};
}

}  // namespace norva::codec
