// Base64 with the standard alphabet and "=" padding, for byte bodies the page sends and receives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norva::handler::plugins {

std::string base64_encode(std::string_view bytes);
// Nothing for text that is not padded Base64 of the standard alphabet (blanks and line breaks are
// not allowed either).
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace norva::handler::plugins
