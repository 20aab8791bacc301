// Texts of the binary workbook formats (xls, xlsb): UTF-16 strings and error codes (internal to
// the readers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norva::xlsx::detail {

// UTF-16 code units as UTF-8: surrogate pairs joined, a lone surrogate as U+FFFD.
std::string utf8_of(const std::vector<std::uint16_t>& units);

// An error cell's code as the error it shows ("#DIV/0!"); "#ERR<n>" for a code of no error.
std::string error_text(std::uint8_t code);

}  // namespace norva::xlsx::detail
