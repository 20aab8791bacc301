// A reading failure of the JSON codec: the message, and where the text road stood when it was found.
#pragma once

#include <cstdint>
#include <string>

namespace norva::codec {

enum class FailureKind : std::uint8_t {
  data,    // the JSON is well formed but does not fit the record (type, field, length, code)
  syntax,  // malformed JSON text
  eof,     // the text ended inside a value, a string, an object or a list
  io,      // the byte source failed
};

struct Failure {
  std::string message;      // e.g. "missing field `id`"
  std::uint64_t line = 0;   // from 1; 0 means no position (value road, or not yet placed)
  std::uint64_t column = 0; // bytes of the line read so far, from 0
  FailureKind kind = FailureKind::data;

  bool has_position() const { return line != 0; }
  // The message, followed by " at line L column C" when it has a position.
  std::string text() const;
};

// A failure of a system call that set `error` (an errno value): "<system text> (os error <n>)",
// kind io.
Failure io_failure(int error);

}  // namespace norva::codec
