/*
 * Turns the XML parts of an xlsx package into cells. open() keeps the package bytes, lists the
 * sheets through the workbook's relationships, and fills the shared strings and date styles if
 * those parts parse. sheet_range() parses the named sheet on each call, walks its rows and cells,
 * and looks up strings and styles by index in those tables. Positions come from the references
 * where given and are otherwise counted on from the element before.
 */
#include "config/xlsx_reader/xlsx_reader.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include <tinyxml2.h>

#include "config/xlsx_reader/number_formats.h"
#include "config/xlsx_reader/xml_parts.h"
#include "config/xlsx_reader/zip_parts.h"
#include "config/xml_type/xml_scalar.h"

namespace norva::xlsx {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using detail::attribute;
using detail::child;
using detail::each_child;
using detail::local;
using detail::parse;

// The text of a shared or inline string: its <t> pieces, rich runs included, phonetic runs left out.
void collect_text(const XMLElement& element, std::string& out) {
  // Pieces are joined in document order: two rich runs holding "Ab" and "c" give "Abc". Phonetic
  // runs have another element name, so neither branch takes them.
  for (const XMLElement* e = element.FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string_view name = local(e->Name());
    if (name == "t") {
      if (const char* text = e->GetText()) out += text;
    } else if (name == "r") {
      collect_text(*e, out);
    }
  }
}

// "B12" -> column 1, row 11 (both from 0); false for anything else.
bool parse_reference(std::string_view ref, std::uint32_t& row, std::uint32_t& column) {
  std::size_t i = 0;
  std::uint64_t col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    // Letters are digits from 1 to 26: "AB" gives 1 * 26 + 2 = 28, column 27 from 0. The limit is
    // the last column, "XFD"; testing it at each letter keeps a long run of letters from
    // overflowing.
    col = col * 26 + static_cast<std::uint64_t>(ref[i] - 'A' + 1);
    if (col > 16384) return false;
    ++i;
  }
  // Both parts are needed: "12" has no letters and "B" no row.
  if (i == 0 || i == ref.size()) return false;
  std::uint32_t r = 0;
  const auto result = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  // The digits must reach the end of the text, so "B12x" fails, as does "B0". The outputs are
  // written only on success.
  if (result.ec != std::errc() || result.ptr != ref.data() + ref.size() || r == 0 || r > 1048576) return false;
  row = r - 1;
  column = static_cast<std::uint32_t>(col - 1);
  return true;
}

}  // namespace

Result<Workbook> Workbook::open(std::string_view bytes) {
  Workbook book;
  book.package_.bytes.assign(bytes);
  const auto zip = detail::ZipParts::open(book.package_.bytes);
  XMLDocument workbook;
  if (!zip || !parse(workbook, zip->read("xl/workbook.xml", kMaxPartBytes))) return make_error("Cannot detect file format");

  const auto relationships = detail::read_relationships(*zip, "xl/_rels/workbook.xml.rels", "xl/");
  const std::string shared_strings_part = relationships.part_of_type("sharedStrings", "xl/sharedStrings.xml");
  const std::string styles_part = relationships.part_of_type("styles", "xl/styles.xml");
  each_child(child(workbook.RootElement(), "sheets"), "sheet", [&](const XMLElement& sheet) {
    const char* name = attribute(sheet, "name");
    const char* id = attribute(sheet, "id");
    if (!name || !id) return;
    const auto found = relationships.targets.find(id);
    if (found != relationships.targets.end()) book.package_.sheets.push_back({name, found->second});
  });

  XMLDocument strings;
  if (parse(strings, zip->read(shared_strings_part, kMaxPartBytes))) {
    each_child(strings.RootElement(), "si", [&](const XMLElement& si) {
      // An item without text still gets its entry, since cells name strings by their position in
      // the list.
      collect_text(si, book.package_.shared_strings.emplace_back());
    });
  }

  XMLDocument styles;
  if (parse(styles, zip->read(styles_part, kMaxPartBytes))) {
    detail::DateFormats formats;
    // The custom formats must be in `formats` before the cell formats below ask which of them show
    // dates.
    each_child(child(styles.RootElement(), "numFmts"), "numFmt", [&](const XMLElement& format) {
      const char* code = attribute(format, "formatCode");
      formats.add_custom(format.UnsignedAttribute("numFmtId"), code ? code : "");
    });
    each_child(child(styles.RootElement(), "cellXfs"), "xf", [&](const XMLElement& xf) {
      book.package_.date_styles.push_back(formats.shows_date(xf.UnsignedAttribute("numFmtId")));
    });
  }
  return book;
}

std::vector<std::string> Workbook::sheet_names() const { return detail::names_of(package_.sheets); }

std::optional<Range> Workbook::sheet_range(std::string_view name) const {
  XMLDocument document;
  if (!parse(document, detail::sheet_part(package_.bytes, package_.sheets, name))) return std::nullopt;

  std::vector<PlacedCell> cells;
  // The callbacks return nothing and so cannot end the walk. A failure is noted here, later cells
  // are passed over, and the whole result is dropped at the end.
  bool failed = false;
  std::uint32_t next_row = 0;
  each_child(child(document.RootElement(), "sheetData"), "row", [&](const XMLElement& row_element) {
    // A row without a number follows the one before it: after row 5, kept as index 4, it gets
    // index 5.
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
      // A reference replaces both row and column; without one the cell stands right of the cell
      // before it, so after "C3" it gets column 3, which is D.
      if (const char* ref = attribute(c, "r"); ref && !parse_reference(ref, cell_row, column)) {
        failed = true;
        return;
      }
      next_column = column + 1;
      const std::string_view type = attribute(c, "t") ? attribute(c, "t") : "n";
      const XMLElement* v = child(&c, "v");
      // Keeps a missing value (null) apart from an empty one (""): with type "str" the first gives
      // no cell, the second an empty text.
      const char* value = v && v->GetText() ? v->GetText() : (v ? "" : nullptr);
      Cell cell;
      // Tested before the value, because an inline string has its text in another element and
      // would otherwise pass for an empty cell.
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
            index >= package_.shared_strings.size()) {
          failed = true;
          return;
        }
        cell.kind = Cell::Kind::text;
        cell.text = package_.shared_strings[index];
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
        // Plain numbers and unknown types both end here; text that is no number fails the sheet.
        std::string error;
        if (!xml::parse_f64(value, cell.number, error)) {
          failed = true;
          return;
        }
        // A missing attribute gives 0, so the cell takes the first cell format.
        const unsigned style = c.UnsignedAttribute("s");
        cell.kind = package_.shows_date(style) ? Cell::Kind::date_time : Cell::Kind::number;
      }
      if (cell.kind != Cell::Kind::empty) cells.push_back({cell_row, column, std::move(cell)});
    });
  });
  if (failed) return std::nullopt;
  return used_range(std::move(cells));
}

}  // namespace norva::xlsx
