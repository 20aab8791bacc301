/*
 * Turns numbers, texts and clock readings into the strings that tags are made of. tag_number and
 * xml_escaped stand alone; a Clock such as the one from system_clock yields an Instant, which
 * local_text formats in the local time zone and local_text_with_nanoseconds extends by a fraction.
 */
#include "handler/exiftool/tag_text.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace norva::handler::exiftool {

std::string tag_number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Without an exponent a double can need more than 300 characters, which 400 covers. to_chars
  // adds no NUL, so the string is built from the end pointer.
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string xml_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

Clock system_clock() {
  return [] {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    Instant out;
    out.seconds = nanoseconds / 1'000'000'000;
    out.nanoseconds = static_cast<std::uint32_t>(nanoseconds % 1'000'000'000);
    return out;
  };
}

std::string local_text(const Instant& instant, const char* format) {
  const std::time_t seconds = static_cast<std::time_t>(instant.seconds);
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[64];
  // strftime returns 0 when the text does not fit, which gives an empty string.
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, length);
}

std::string local_text_with_nanoseconds(const Instant& instant, const char* format) {
  char fraction[16];
  // Padded to nine digits, so 5 ns reads ".000000005", not ".5".
  std::snprintf(fraction, sizeof fraction, ".%09u", static_cast<unsigned>(instant.nanoseconds));
  return local_text(instant, format) + fraction;
}

}  // namespace norva::handler::exiftool
