// Reading one CSV cell as a value of a field kind, with the failure reasons that row failures
// quote after "field <i>: ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norva::csv {

// Why a cell could not be read. `names_cell` is true when the row failure puts
// "field <i>: " before the reason (number and boolean syntax), false for value checks
// (a code outside its values, a name outside its list).
struct CellFailure {
  std::string reason;
  bool names_cell = true;
};

// Decimal with optional sign, point, fraction and exponent; "inf", "infinity", "nan" in any case.
bool parse_float_cell(std::string_view cell, double& out, CellFailure& failure);
// Decimal digits with an optional "+", or "0x" and hexadecimal digits; at most `max`.
bool parse_unsigned_cell(std::string_view cell, std::uint64_t max, std::uint64_t& out,
                         CellFailure& failure);
// Exactly "true" or "false".
bool parse_bool_cell(std::string_view cell, bool& out, CellFailure& failure);

}  // namespace norva::csv
