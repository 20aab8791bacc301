// The value texts of camera XML files: reading the numbers and booleans of an element or attribute,
// writing numbers in full decimal and escaping texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norva::xml {

// Each returns false and sets `error` to the reading failure's text.
// u32: optional "+" then decimal digits ("cannot parse integer from empty string",
// "invalid digit found in string", "number too large to fit in target type").
bool parse_u32(std::string_view text, std::uint32_t& out, std::string& error);
// Optional sign, digits with optional fraction and exponent, or inf / infinity / nan in any case
// ("cannot parse float from empty string", "invalid float literal").
bool parse_f64(std::string_view text, double& out, std::string& error);
bool parse_f32(std::string_view text, float& out, std::string& error);
// true/True/TRUE/t/yes/Yes/YES/y/1 and their false forms ("Invalid boolean value '<text>'").
bool parse_bool(std::string_view text, bool& out, std::string& error);

// The shortest decimal that reads back to the same number, never with an exponent; an integral
// value has no decimal point (35, 0.0000001). Not finite: "inf", "-inf", "NaN".
std::string decimal_text(double value);
std::string decimal_text(float value);

// Whether every character of the (UTF-8) text can stand in an XML 1.0 document.
bool is_xml_text(std::string_view text);

// Escapes &, < and > (and " for attribute values) onto `out`.
void append_escaped(std::string& out, std::string_view text, bool attribute);

// Resolves the five predefined entities and character references of raw XML text; false (with
// `error`) for an undefined entity or a reference to a character XML does not allow.
bool resolve_references(std::string_view raw, std::string& out, std::string& error);

}  // namespace norva::xml
