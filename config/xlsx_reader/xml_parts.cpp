/*
 * Finds and parses XML parts inside a spreadsheet package without depending on namespace prefixes.
 * Lookups compare names after the prefix is cut off, and parsing comes down to one yes or no that
 * covers an absent part, malformed text and an absent root. The relationship reader builds on both
 * to turn targets into zip entry names, the form in which the zip reader takes them. The sheet
 * helpers match a sheet by its exact name and reopen the package to unpack its part.
 */
#include "config/xlsx_reader/xml_parts.h"

#include <algorithm>

#include "config/xlsx_reader/cells.h"
#include "config/xlsx_reader/sheet_entry.h"

namespace norva::xlsx::detail {

using tinyxml2::XMLElement;

// The result is a view into `name`, so it must not outlive the document that owns the name.
// "x:row" gives "row"; a name without a colon comes back whole.
std::string_view local(const char* name) {
  std::string_view n(name);
  const auto colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

const XMLElement* child(const XMLElement* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (local(e->Name()) == name) return e;
  }
  return nullptr;
}

const char* attribute(const XMLElement& element, std::string_view name) {
  for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    if (local(a->Name()) == name) return a->Value();
  }
  return nullptr;
}

bool parse(tinyxml2::XMLDocument& document, const std::optional<std::string>& text) {
  return text && document.Parse(text->data(), text->size()) == tinyxml2::XML_SUCCESS && document.RootElement();
}

namespace {

// Zip entry names have no leading slash, so an absolute "/xl/a.xml" becomes "xl/a.xml". With base
// "xl/worksheets/", "../drawings/d.xml" climbs to "xl/" and gives "xl/drawings/d.xml".
std::string resolve_target(std::string_view base_folder, std::string_view target) {
  if (!target.empty() && target[0] == '/') return std::string(target.substr(1));
  std::string path(base_folder);
  std::string_view rest = target;
  while (rest.starts_with("../")) {
    rest.remove_prefix(3);
    // The search starts before the trailing slash, or it would find that one and never climb; the
    // size test keeps the subtraction from wrapping. "xl/" has no earlier slash and becomes the
    // package root.
    const auto slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
    path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  }
  return path + std::string(rest);
}

}  // namespace

std::string Relationships::part_of_type(std::string_view type, std::string fallback) const {
  const auto found = by_type.find(type);
  return found == by_type.end() ? std::move(fallback) : found->second;
}

Relationships read_relationships(const ZipParts& zip, const std::string& rels_part, std::string_view base_folder) {
  Relationships out;
  tinyxml2::XMLDocument rels;
  if (!parse(rels, zip.read(rels_part, kMaxPartBytes))) return out;
  each_child(rels.RootElement(), "Relationship", [&](const XMLElement& r) {
    const char* id = attribute(r, "Id");
    const char* target = attribute(r, "Target");
    const char* type = attribute(r, "Type");
    if (!id || !target) return;
    const std::string part = resolve_target(base_folder, target);
    // A repeated id keeps the last target.
    out.targets[id] = part;
    const std::string_view kind = type ? type : "";
    // With no slash, npos + 1 wraps to 0 and the whole type is kept. Relationships of the same
    // type overwrite each other, so lookup by type suits kinds that occur once.
    out.by_type[std::string(kind.substr(kind.find_last_of('/') + 1))] = part;
  });
  return out;
}

}  // namespace norva::xlsx::detail

namespace norva::xlsx::detail {

std::vector<std::string> names_of(const std::vector<SheetEntry>& sheets) {
  std::vector<std::string> names;
  for (const auto& sheet : sheets) names.push_back(sheet.name);
  return names;
}

std::optional<std::string> sheet_part(std::string_view package, const std::vector<SheetEntry>& sheets, std::string_view name) {
  const auto sheet = std::find_if(sheets.begin(), sheets.end(), [&](const SheetEntry& s) { return s.name == name; });
  if (sheet == sheets.end()) return std::nullopt;
  const auto zip = ZipParts::open(package);
  return zip ? zip->read(sheet->part, kMaxPartBytes) : std::nullopt;
}

}  // namespace norva::xlsx::detail
