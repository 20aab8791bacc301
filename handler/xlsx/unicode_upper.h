// Upper-casing a UTF-8 text one code point at a time, by the Unicode simple case mapping.
#pragma once

#include <string>
#include <string_view>

namespace norva::handler::xlsx {

// Every code point mapped to its upper-case form; bytes that are not UTF-8 are kept as they are.
std::string unicode_upper(std::string_view text);

}  // namespace norva::handler::xlsx
