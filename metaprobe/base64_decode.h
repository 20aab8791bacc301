#pragma once

#include <string>
#include <string_view>

namespace metaprobe {

// Decodes standard-alphabet Base64 up to the first byte outside the alphabet (padding, white space
// and the URL-safe characters all end it); bits left over at the end are dropped.
std::string base64Decode(std::string_view text);

}  // namespace metaprobe
