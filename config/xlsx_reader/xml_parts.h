// Walking the XML parts of a spreadsheet package by local names (internal to the workbook readers):
// the prefixes of spreadsheet parts are the writing program's choice.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <tinyxml2.h>

#include "config/xlsx_reader/zip_parts.h"

namespace norva::xlsx::detail {

std::string_view local(const char* name);

const tinyxml2::XMLElement* child(const tinyxml2::XMLElement* parent, std::string_view name);

template <class Fn>
void each_child(const tinyxml2::XMLElement* parent, std::string_view name, Fn&& fn) {
  if (!parent) return;
  for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (local(e->Name()) == name) fn(*e);
  }
}

// An attribute by its local name.
const char* attribute(const tinyxml2::XMLElement& element, std::string_view name);

// Parses the part into `document`; false when it is missing, malformed or has no root.
bool parse(tinyxml2::XMLDocument& document, const std::optional<std::string>& text);

// The relationships of a package part: target parts by relationship id and by type.
struct Relationships {
  std::map<std::string, std::string, std::less<>> targets;  // id -> part
  std::map<std::string, std::string, std::less<>> by_type;  // last piece of the type -> part
  std::string part_of_type(std::string_view type, std::string fallback) const;
};

// Reads the relationships part `rels_part`; targets are resolved against `base_folder` ("xl/").
// A missing or malformed part gives no relationships.
Relationships read_relationships(const ZipParts& zip, const std::string& rels_part, std::string_view base_folder);

}  // namespace norva::xlsx::detail
