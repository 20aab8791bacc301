// The debug form of a text, as failure texts and log lines quote it: between double quotes, with
// backslash, double quote and control characters escaped as in a string literal (\t, \r, \n, \0,
// other controls as \u{hex}). Everything else, UTF-8 included, is kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace norva::codec {

std::string debug_quoted(std::string_view text);

}  // namespace norva::codec
