// Base64 with the standard alphabet and "=" padding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norva::base64 {

std::string encode(std::string_view bytes);
// Nothing for text that is not padded Base64 of the standard alphabet (blanks and line breaks are
// not allowed either). The empty text is the empty bytes.
std::optional<std::string> decode(std::string_view text);

}  // namespace norva::base64
