#pragma once
// Reading numbers from the start of a text, the way the probe's values arrive (XMP attribute texts,
// environment variables, calibration lists).

#include <cstdint>
#include <string_view>

namespace metaprobe {

// Stream-style extraction of a 32-bit integer: leading white space skipped, an optional sign and the
// decimal digits that follow; the rest is ignored. No digits gives 0; a value out of range saturates.
std::int32_t readLeadingInt32(std::string_view text);

// Stream-style extraction of a double: leading white space skipped, the longest prefix that forms a
// decimal number taken, the rest ignored. No number gives 0; a value out of range saturates at the
// largest finite double of its sign.
double readLeadingDouble(std::string_view text);

}  // namespace metaprobe
