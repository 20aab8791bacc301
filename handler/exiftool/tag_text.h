// Texts of tag values: numbers as ExifTool and the XMP readers take them, XML attribute escaping,
// and the local clock texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace norva::handler::exiftool {

// Plain decimal, the shortest digits that read back to the same value, no exponent, no ".0" for
// whole values ("35", "-0", "0.0000001", "1e21" written out in full); "NaN", "inf", "-inf".
std::string tag_number(double value);

// `text` with &, <, >, ' and " replaced by their XML entities, for a quoted attribute value.
std::string xml_escaped(std::string_view text);

// A moment of the system clock.
struct Instant {
  std::int64_t seconds = 0;        // Unix seconds
  std::uint32_t nanoseconds = 0;   // within the second
};
using Clock = std::function<Instant()>;
Clock system_clock();

// The local date-time of the instant under the format of strftime ("%Y-%m-%d %H:%M:%S").
std::string local_text(const Instant& instant, const char* format);
// The same followed by "." and the nanoseconds as nine digits.
std::string local_text_with_nanoseconds(const Instant& instant, const char* format);

}  // namespace norva::handler::exiftool
