// Reading and writing camera XML records by their field lists (RecordInfo): included only by the
// .cpp that defines those field lists.
//
// A field whose key begins with "@" is an attribute of the record's element; every other field is
// a child element. Reading uses the read keys, writing the written keys.
#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <tinyxml2.h>

#include "config/codec/record_definition.h"
#include "config/xml_type/xml_scalar.h"

namespace norva::xml::engine {

// A type is a record once its field list exists. The list must be visible before the templates are
// used with the type, or it is taken for a plain value.
template <class T>
concept Record = requires { codec::RecordInfo<T>::fields; };

// `Inner` exists only in the specialisation, so it may be named only behind a test of `value`.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Inner = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Inner = T;
};

// Just the four white space characters of XML, independent of the locale; a no-break space counts
// as text.
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The text content of a value element: its text pieces joined (references resolved, blanks at the
// edges next to tags removed), CDATA sections taken as they stand; child elements contribute nothing.
inline bool element_text(const tinyxml2::XMLElement& element, std::string& out, std::string& error) {
  out.clear();
  std::string piece;
  for (const tinyxml2::XMLNode* node = element.FirstChild(); node; node = node->NextSibling()) {
    const tinyxml2::XMLText* text = node->ToText();
    if (!text) continue;
    if (text->CData()) {
      out += text->Value();
      continue;
    }
    // Trimming comes before resolving, so a blank written as a character reference survives at the
    // edge. " x &amp; " followed by a child element and " y " gives "x &y".
    if (!resolve_references(trimmed(text->Value()), piece, error)) return false;
    out += piece;
  }
  return true;
}

// The member's type picks the overload. A new plain type needs one here and a matching scalar_text
// for writing.
inline bool convert(std::string_view text, std::string& out, std::string&) {
  out.assign(text);
  return true;
}
inline bool convert(std::string_view text, std::uint32_t& out, std::string& error) { return parse_u32(text, out, error); }
inline bool convert(std::string_view text, double& out, std::string& error) { return parse_f64(text, out, error); }
inline bool convert(std::string_view text, float& out, std::string& error) { return parse_f32(text, out, error); }
inline bool convert(std::string_view text, bool& out, std::string& error) { return parse_bool(text, out, error); }

template <Record T>
bool read_element(const tinyxml2::XMLElement& element, T& out, std::string& error);

// Fills one field from a child element (`element`) or an attribute value (`attribute`).
template <class F>
bool read_member(const tinyxml2::XMLElement* element, const char* attribute, F& out, std::string& error) {
  if constexpr (IsOptional<F>::value) {
    // The value is created before it is read, so an empty element gives a present value; a field
    // that never appears is not visited and stays unset.
    return read_member(element, attribute, out.emplace(), error);
  } else if constexpr (IsVector<F>::value) {
    // Each call appends one item, so repeated sibling elements build the list in document order.
    if (!element) return true;
    return read_member(element, attribute, out.emplace_back(), error);
  } else if constexpr (Record<F>) {
    if (!element) return true;  // an attribute never names a nested record
    return read_element(*element, out, error);
  } else {
    std::string text;
    if (element) {
      if (!element_text(*element, text, error)) return false;
    } else if (!resolve_references(attribute, text, error)) {
      return false;
    }
    return convert(text, out, error);
  }
}

// Gives all fields of a record the same function signature whatever their member types, so that
// they fit in one table.
template <class T, std::size_t I>
bool read_field(const tinyxml2::XMLElement* element, const char* attribute, T& out, std::string& error) {
  using Field = codec::record_detail::FieldAt<T, I>;
  return read_member(element, attribute, out.*(Field::member), error);
}

// Looks at the outer type only: an optional around a vector is no list, and its key may appear
// once.
template <class T, std::size_t I>
constexpr bool is_list_field() {
  using Type = typename codec::record_detail::FieldAt<T, I>::Type;
  return IsVector<Type>::value;
}

// Compile-time tables that lead from an index known at run time to a typed member. In a list of
// three fields, by_index[2] fills the third and is_list[2] tells whether its key may repeat.
template <class T>
struct ReadTable {
  static constexpr auto seq = std::make_index_sequence<codec::record_detail::field_count<T>>{};
  template <std::size_t... I>
  static constexpr auto readers(std::index_sequence<I...>) {
    return std::array<bool (*)(const tinyxml2::XMLElement*, const char*, T&, std::string&), sizeof...(I)>{
        &read_field<T, I>...};
  }
  template <std::size_t... I>
  static constexpr auto lists(std::index_sequence<I...>) {
    return std::array<bool, sizeof...(I)>{is_list_field<T, I>()...};
  }
  static constexpr auto by_index = readers(seq);
  static constexpr auto is_list = lists(seq);
};

template <class T>
int field_index(std::string_view key) {
  return codec::record_detail::match_key<T>(key);
}

template <Record T>
bool read_element(const tinyxml2::XMLElement& element, T& out, std::string& error) {
  constexpr std::size_t n = codec::record_detail::field_count<T>;
  std::array<bool, n> seen{};
  // Exactly one of `child` and `value` is set, depending on whether the key came from an element
  // or an attribute.
  auto take = [&](std::string_view key, const tinyxml2::XMLElement* child, const char* value) {
    const int index = field_index<T>(key);
    // An unknown key is passed over with all it contains, so extra elements in a file do not fail
    // the record.
    if (index < 0) return true;
    // A second plain value is refused rather than replacing the first; list fields go on
    // collecting.
    if (seen[index] && !ReadTable<T>::is_list[index]) {
      error = "duplicate field `" + std::string(key) + "`";
      return false;
    }
    seen[index] = true;
    return ReadTable<T>::by_index[index](child, value, out, error);
  };
  std::string key;
  for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    const std::string_view name(a->Name());
    if (name == "xmlns" || name.starts_with("xmlns:")) continue;
    // The marker keeps the two name spaces apart: version="1.1" is looked up as "@version", a
    // child element of that name as "version".
    key = "@";
    key += name;
    if (!take(key, nullptr, a->Value())) return false;
  }
  for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    if (!take(child->Name(), child, nullptr)) return false;
  }
  // Checked after both loops, as a field may come from either. Absence is judged by `seen`, not by
  // the member's value, so a zero in the file counts as present.
  if (const std::string_view* missing = codec::record_detail::first_missing<T>(seen)) {
    error = "missing field `" + std::string(*missing) + "`";
    return false;
  }
  return true;
}

// ---- Writing ----

struct Out {
  // Refers to the caller's string, which must outlive this object; output is appended to what it
  // already holds.
  std::string& text;
  std::string error;  // set when a text cannot stand in XML
};

// Depth 2 gives a line break and eight spaces. Even depth 0 starts with the break, so the root
// goes on a line of its own after earlier text.
inline void new_line(Out& out, int depth) {
  out.text += '\n';
  out.text.append(static_cast<std::size_t>(depth) * 4, ' ');
}

// Only the first bad text is reported and writing goes on, so the caller must check `error` before
// using the output.
inline void scalar_text(Out& out, std::string_view key, const std::string& value, bool attribute) {
  if (!is_xml_text(value) && out.error.empty()) {
    out.error = "`" + std::string(key) + "` holds a character that XML 1.0 cannot carry";
  }
  append_escaped(out.text, value, attribute);
}
// Numbers and booleans hold nothing to escape and cannot fail, so these overloads ignore the key
// and the attribute flag.
inline void scalar_text(Out& out, std::string_view, std::uint32_t value, bool) { out.text += std::to_string(value); }
inline void scalar_text(Out& out, std::string_view, double value, bool) { out.text += decimal_text(value); }
inline void scalar_text(Out& out, std::string_view, float value, bool) { out.text += decimal_text(value); }
inline void scalar_text(Out& out, std::string_view, bool value, bool) { out.text += value ? "true" : "false"; }

template <Record T>
void write_element(Out& out, std::string_view name, const T& value, int depth);

// Looks through an optional: an optional string is a plain value, an optional record is not.
template <class F>
constexpr bool is_scalar() {
  if constexpr (IsOptional<F>::value) {
    return is_scalar<typename IsOptional<F>::Inner>();
  } else {
    return !IsVector<F>::value && !Record<F>;
  }
}

// write_element tests the key at run time, so this is instantiated for nested records and lists as
// well; without the compile-time guard their scalar_text calls would not compile.
template <class F>
void write_attribute(Out& out, std::string_view key, const F& value) {
  if constexpr (is_scalar<F>()) {  // only plain values are attributes
    out.text += ' ';
    out.text += key.substr(1);
    out.text += "=\"";
    if constexpr (IsOptional<F>::value) {
      // An unset value still leaves the attribute in place with empty quotes.
      if (value) scalar_text(out, key, *value, true);
    } else {
      scalar_text(out, key, value, true);
    }
    out.text += '"';
  }
}

template <class F>
void write_child(Out& out, std::string_view key, const F& value, int depth) {
  if constexpr (IsOptional<F>::value) {
    if (value) {
      write_child(out, key, *value, depth);
    } else {
      // An unset child is written as an empty element rather than left out.
      new_line(out, depth);
      out.text += '<';
      out.text += key;
      out.text += "/>";
    }
  } else if constexpr (IsVector<F>::value) {
    // Items share the field's key and depth with no element around them; an empty list writes
    // nothing.
    for (const auto& item : value) write_child(out, key, item, depth);
  } else if constexpr (Record<F>) {
    write_element(out, key, value, depth);
  } else {
    new_line(out, depth);
    // Remembers where the tag begins so that an empty value can be rolled back. For key "name" at
    // size 40, `content` is 46; if the size is still 46 after the value, the text is cut to 40 and
    // "<name/>" is written.
    const std::size_t tag = out.text.size();
    out.text += '<';
    out.text += key;
    out.text += '>';
    const std::size_t content = out.text.size();
    scalar_text(out, key, value, false);
    if (out.text.size() == content) {
      out.text.resize(tag);
      out.text += '<';
      out.text += key;
      out.text += "/>";
      return;
    }
    out.text += "</";
    out.text += key;
    out.text += '>';
  }
}

template <Record T>
void write_element(Out& out, std::string_view name, const T& value, int depth) {
  new_line(out, depth);
  out.text += '<';
  out.text += name;
  // The field list is walked twice because attributes must all be written before the start tag
  // closes, wherever they stand in the list. Within each pass the list's order is kept.
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              if (field.write_key.starts_with('@')) write_attribute(out, field.write_key, value.*(field.member));
            }(),
            ...);
      },
      codec::RecordInfo<T>::fields);
  out.text += '>';
  const std::size_t open_end = out.text.size();
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              if (!field.write_key.starts_with('@')) write_child(out, field.write_key, value.*(field.member), depth + 1);
            }(),
            ...);
      },
      codec::RecordInfo<T>::fields);
  // No child wrote anything, so the start tag becomes an empty element: its final '>' turns into
  // '/' and a new '>' follows. Attributes already written stay.
  if (out.text.size() == open_end) {
    out.text.back() = '/';
    out.text += '>';
    return;
  }
  // At least one child was written, each on its own line, so the end tag also takes a line, level
  // with the start tag.
  new_line(out, depth);
  out.text += "</";
  out.text += name;
  out.text += '>';
}

}  // namespace norva::xml::engine
