/*
 * Builds failure texts for the record templates in plain functions, so this string work is not
 * instantiated again for each record type.
 */
#include "config/codec/record_definition.h"

namespace norva::codec::record_detail {

std::string missing_field_text(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

std::string duplicate_field_text(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

// `expected` goes in as given: 1 and "struct Place with 3 elements" make "invalid length 1,
// expected struct Place with 3 elements".
std::string invalid_length_text(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string struct_expected_text(std::string_view name) { return "struct " + std::string(name); }

std::string struct_length_text(std::string_view name, std::size_t count) {
  return "struct " + std::string(name) + " with " + std::to_string(count) + " elements";
}

}  // namespace norva::codec::record_detail
