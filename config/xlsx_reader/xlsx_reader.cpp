#include "config/xlsx_reader/xlsx_reader.h"

#include <algorithm>
#include <charconv>
#include <map>

#include <tinyxml2.h>

#include "config/xlsx_reader/zip_parts.h"
#include "config/xml_type/xml_scalar.h"

namespace norva::xlsx {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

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

template <class Fn>
void each_child(const XMLElement* parent, std::string_view name, Fn&& fn) {
  if (!parent) return;
  for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (local(e->Name()) == name) fn(*e);
  }
}

// An attribute by its local name (relationship ids carry a prefix of the document's choice).
const char* attribute(const XMLElement& element, std::string_view name) {
  for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    if (local(a->Name()) == name) return a->Value();
  }
  return nullptr;
}

bool parse(XMLDocument& document, const std::optional<std::string>& text) {
  return text && document.Parse(text->data(), text->size()) == tinyxml2::XML_SUCCESS && document.RootElement();
}

// The text of a shared or inline string: its <t> pieces, rich runs included, phonetic runs left out.
void collect_text(const XMLElement& element, std::string& out) {
  for (const XMLElement* e = element.FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string_view name = local(e->Name());
    if (name == "t") {
      if (const char* text = e->GetText()) out += text;
    } else if (name == "r") {
      collect_text(*e, out);
    }
  }
}

// Built-in number formats that show dates or times.
bool is_builtin_date_format(unsigned id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A custom format shows a date or time when, outside quoted text, bracketed parts and escaped
// characters, it uses one of the date and time letters.
bool is_date_format_code(std::string_view code) {
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const auto end = code.find(']', i);
      const std::string_view inside = code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
      // Elapsed time ([h], [mm], [ss]) is a duration shown as time.
      if (!inside.empty() && std::all_of(inside.begin(), inside.end(), [](char x) { return x == 'h' || x == 'm' || x == 's'; })) {
        return true;
      }
      if (end == std::string_view::npos) break;
      i = end;
    } else if (std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// "B12" -> column 1, row 11 (both from 0); false for anything else.
bool parse_reference(std::string_view ref, std::uint32_t& row, std::uint32_t& column) {
  std::size_t i = 0;
  std::uint64_t col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    col = col * 26 + static_cast<std::uint64_t>(ref[i] - 'A' + 1);
    if (col > 16384) return false;
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  std::uint32_t r = 0;
  const auto result = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  if (result.ec != std::errc() || result.ptr != ref.data() + ref.size() || r == 0 || r > 1048576) return false;
  row = r - 1;
  column = static_cast<std::uint32_t>(col - 1);
  return true;
}

std::string resolve_target(std::string_view base_folder, std::string_view target) {
  if (!target.empty() && target[0] == '/') return std::string(target.substr(1));
  std::string path(base_folder);
  std::string_view rest = target;
  while (rest.starts_with("../")) {
    rest.remove_prefix(3);
    const auto slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
    path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  }
  return path + std::string(rest);
}

}  // namespace

std::string Cell::display() const {
  switch (kind) {
    case Kind::empty: return "";
    case Kind::number:
    case Kind::date_time: return xml::decimal_text(number);
    case Kind::boolean: return boolean ? "true" : "false";
    default: return text;
  }
}

Result<Workbook> Workbook::open(std::string_view bytes) {
  Workbook book;
  book.bytes_.assign(bytes);
  const auto zip = detail::ZipParts::open(book.bytes_);
  XMLDocument workbook;
  if (!zip || !parse(workbook, zip->read("xl/workbook.xml", kMaxPartBytes))) return make_error("Cannot detect file format");

  std::map<std::string, std::string, std::less<>> targets;  // relationship id -> part
  std::string shared_strings_part = "xl/sharedStrings.xml";
  std::string styles_part = "xl/styles.xml";
  XMLDocument rels;
  if (parse(rels, zip->read("xl/_rels/workbook.xml.rels", kMaxPartBytes))) {
    each_child(rels.RootElement(), "Relationship", [&](const XMLElement& r) {
      const char* id = attribute(r, "Id");
      const char* target = attribute(r, "Target");
      const char* type = attribute(r, "Type");
      if (!id || !target) return;
      const std::string part = resolve_target("xl/", target);
      targets[id] = part;
      const std::string_view kind = type ? type : "";
      if (kind.ends_with("/sharedStrings")) shared_strings_part = part;
      if (kind.ends_with("/styles")) styles_part = part;
    });
  }
  each_child(child(workbook.RootElement(), "sheets"), "sheet", [&](const XMLElement& sheet) {
    const char* name = attribute(sheet, "name");
    const char* id = attribute(sheet, "id");
    if (!name || !id) return;
    const auto found = targets.find(id);
    if (found != targets.end()) book.sheets_.push_back({name, found->second});
  });

  XMLDocument strings;
  if (parse(strings, zip->read(shared_strings_part, kMaxPartBytes))) {
    each_child(strings.RootElement(), "si", [&](const XMLElement& si) {
      collect_text(si, book.shared_strings_.emplace_back());
    });
  }

  XMLDocument styles;
  if (parse(styles, zip->read(styles_part, kMaxPartBytes))) {
    std::map<unsigned, bool> custom;
    each_child(child(styles.RootElement(), "numFmts"), "numFmt", [&](const XMLElement& format) {
      const char* code = attribute(format, "formatCode");
      custom[format.UnsignedAttribute("numFmtId")] = code && is_date_format_code(code);
    });
    each_child(child(styles.RootElement(), "cellXfs"), "xf", [&](const XMLElement& xf) {
      const unsigned id = xf.UnsignedAttribute("numFmtId");
      const auto found = custom.find(id);
      book.date_styles_.push_back(found != custom.end() ? found->second : is_builtin_date_format(id));
    });
  }
  return book;
}

std::vector<std::string> Workbook::sheet_names() const {
  std::vector<std::string> names;
  for (const auto& sheet : sheets_) names.push_back(sheet.name);
  return names;
}

std::optional<Range> Workbook::sheet_range(std::string_view name) const {
  const auto sheet = std::find_if(sheets_.begin(), sheets_.end(), [&](const SheetEntry& s) { return s.name == name; });
  if (sheet == sheets_.end()) return std::nullopt;
  const auto zip = detail::ZipParts::open(bytes_);
  XMLDocument document;
  if (!zip || !parse(document, zip->read(sheet->part, kMaxPartBytes))) return std::nullopt;

  struct Placed {
    std::uint32_t row, column;
    Cell cell;
  };
  std::vector<Placed> cells;
  bool failed = false;
  std::uint32_t next_row = 0;
  each_child(child(document.RootElement(), "sheetData"), "row", [&](const XMLElement& row_element) {
    std::uint32_t row = next_row;
    if (const char* r = attribute(row_element, "r")) {
      std::uint32_t parsed = 0;
      const std::string_view text(r);
      if (std::from_chars(text.data(), text.data() + text.size(), parsed).ec != std::errc() || parsed == 0) {
        failed = true;
        return;
      }
      row = parsed - 1;
    }
    next_row = row + 1;
    std::uint32_t next_column = 0;
    each_child(&row_element, "c", [&](const XMLElement& c) {
      if (failed) return;
      std::uint32_t cell_row = row, column = next_column;
      if (const char* ref = attribute(c, "r"); ref && !parse_reference(ref, cell_row, column)) {
        failed = true;
        return;
      }
      next_column = column + 1;
      const std::string_view type = attribute(c, "t") ? attribute(c, "t") : "n";
      const XMLElement* v = child(&c, "v");
      const char* value = v && v->GetText() ? v->GetText() : (v ? "" : nullptr);
      Cell cell;
      if (type == "inlineStr") {
        if (const XMLElement* is = child(&c, "is")) {
          cell.kind = Cell::Kind::text;
          collect_text(*is, cell.text);
        }
      } else if (!value) {
        // No value: an empty cell, which may carry only a style.
      } else if (type == "s") {
        std::size_t index = 0;
        const std::string_view text(value);
        if (std::from_chars(text.data(), text.data() + text.size(), index).ec != std::errc() ||
            index >= shared_strings_.size()) {
          failed = true;
          return;
        }
        cell.kind = Cell::Kind::text;
        cell.text = shared_strings_[index];
      } else if (type == "str") {
        cell.kind = Cell::Kind::text;
        cell.text = value;
      } else if (type == "b") {
        cell.kind = Cell::Kind::boolean;
        cell.boolean = std::string_view(value) != "0";
      } else if (type == "e") {
        cell.kind = Cell::Kind::error;
        cell.text = value;
      } else if (type == "d") {
        cell.kind = Cell::Kind::date_time_text;
        cell.text = value;
      } else {
        std::string error;
        if (!xml::parse_f64(value, cell.number, error)) {
          failed = true;
          return;
        }
        const unsigned style = c.UnsignedAttribute("s");
        cell.kind = style < date_styles_.size() && date_styles_[style] ? Cell::Kind::date_time : Cell::Kind::number;
      }
      if (cell.kind != Cell::Kind::empty) cells.push_back({cell_row, column, std::move(cell)});
    });
  });
  if (failed) return std::nullopt;
  Range range;
  if (cells.empty()) return range;
  std::uint32_t top = UINT32_MAX, left = UINT32_MAX, bottom = 0, right = 0;
  for (const auto& placed : cells) {
    top = std::min(top, placed.row);
    left = std::min(left, placed.column);
    bottom = std::max(bottom, placed.row);
    right = std::max(right, placed.column);
  }
  const std::uint64_t height = bottom - top + 1, width = right - left + 1;
  if (height * width > kMaxCells) return std::nullopt;
  range.assign(height, std::vector<Cell>(width));
  for (auto& placed : cells) range[placed.row - top][placed.column - left] = std::move(placed.cell);
  return range;
}

}  // namespace norva::xlsx
