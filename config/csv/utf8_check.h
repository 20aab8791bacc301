// UTF-8 validity of a byte text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace norva::csv {

// The index of the first byte that does not begin a valid UTF-8 sequence (overlong forms,
// surrogates and values above U+10FFFF are invalid); nothing when the whole text is valid.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

// The index of the first byte at or after `from` that is 0x80 or above; nothing when none is.
std::optional<std::size_t> first_non_ascii(std::string_view text, std::size_t from);

}  // namespace norva::csv
