/*
 * Reads an OpenDocument spreadsheet from its zip package. Opening checks the mimetype part, parses
 * content.xml to make sure it holds a spreadsheet, collects the table names and keeps the raw XML.
 * Each request for a range parses that XML again, finds the table by name, turns its rows into
 * placed cells and passes them to used_range. Cells carry no position of their own, so rows and
 * columns are found by adding up repeat counts. One broken count or value makes the whole sheet
 * unreadable, while the workbook and its other sheets stay usable.
 */
#include "config/xlsx_reader/ods_reader.h"

#include <algorithm>
#include <charconv>

#include <tinyxml2.h>

#include "config/xlsx_reader/xml_parts.h"
#include "config/xlsx_reader/zip_parts.h"
#include "config/xml_type/xml_scalar.h"

namespace norva::xlsx {

namespace {

using tinyxml2::XMLElement;
using detail::attribute;
using detail::child;
using detail::each_child;
using detail::local;

constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::uint64_t kMaxRows = 1048576;
constexpr std::uint64_t kMaxColumns = 16384;

// A repeat count attribute: 1 when absent; 0 when it is not a positive number.
std::uint64_t repeat_count(const XMLElement& element, std::string_view name) {
  const char* text = attribute(element, name);
  if (!text) return 1;
  std::uint64_t count = 0;
  const std::string_view digits(text);
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // The whole attribute must be digits: "3x", "-1", an empty text and a number too large for 64
  // bits all give 0, as does "0" itself.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return 0;
  return count;
}

// The text of a paragraph: its text, spans and links, <text:s/> as spaces (text:c of them),
// <text:tab/> as a tab and <text:line-break/> as a line break.
void paragraph_text(const XMLElement& element, std::string& out) {
  for (const tinyxml2::XMLNode* node = element.FirstChild(); node; node = node->NextSibling()) {
    if (const tinyxml2::XMLText* text = node->ToText()) {
      out += text->Value();
      continue;
    }
    const XMLElement* e = node->ToElement();
    // Comments and other nodes that are neither text nor element add nothing.
    if (!e) continue;
    const std::string_view name = local(e->Name());
    if (name == "s") {
      // The cap keeps a huge count from building a huge string. A broken count is 0 here and adds
      // no space, without failing the cell.
      const std::uint64_t count = std::min<std::uint64_t>(repeat_count(*e, "c"), 1024);
      out.append(count, ' ');
    } else if (name == "tab") {
      out += '\t';
    } else if (name == "line-break") {
      out += '\n';
    } else if (name != "annotation") {
      // Spans and links can nest, so their content is read the same way, in document order.
      // Annotations are left out because their text is not part of the cell's value.
      paragraph_text(*e, out);
    }
  }
}

// A cell's value by its office:value-type; false when a number or boolean cannot be read.
bool cell_value(const XMLElement& element, Cell& cell) {
  const char* type = attribute(element, "value-type");
  // A cell without a type is an empty one and no error; its kind stays empty. A type not handled
  // below ends the same way.
  if (!type) return true;
  const std::string_view kind(type);
  if (kind == "float" || kind == "percentage" || kind == "currency") {
    const char* value = attribute(element, "value");
    std::string error;
    if (!value || !xml::parse_f64(value, cell.number, error)) return false;
    cell.kind = Cell::Kind::number;
  } else if (kind == "boolean") {
    const char* value = attribute(element, "boolean-value");
    if (!value) return false;
    cell.kind = Cell::Kind::boolean;
    cell.boolean = std::string_view(value) == "true";
  } else if (kind == "date") {
    const char* value = attribute(element, "date-value");
    if (!value) return false;
    cell.kind = Cell::Kind::date_time_text;
    // The ISO text is kept as written and not turned into a serial number, hence a kind of its
    // own.
    cell.text = value;
  } else if (kind == "time") {
    const char* value = attribute(element, "time-value");
    if (!value) return false;
    cell.kind = Cell::Kind::duration_text;
    cell.text = value;
  } else if (kind == "string") {
    cell.kind = Cell::Kind::text;
    // The attribute takes precedence over the paragraphs, which may show the value in another
    // form.
    if (const char* value = attribute(element, "string-value")) {
      cell.text = value;
    } else {
      // Paragraphs are joined by line breaks. A flag is used rather than a test for empty text, so
      // an empty first paragraph still gets its line break.
      bool first = true;
      each_child(&element, "p", [&](const XMLElement& p) {
        if (!first) cell.text += '\n';
        first = false;
        paragraph_text(p, cell.text);
      });
    }
  }
  return true;
}

// The cells that hold a value, placed by their row and column with every repeat counted; nothing
// when a count or value is broken or the table reaches past the largest sheet.
std::optional<std::vector<PlacedCell>> table_cells(const XMLElement& table) {
  std::vector<PlacedCell> cells;
  std::uint64_t row = 0;
  bool failed = false;
  auto read_row = [&](const XMLElement& row_element) {
    if (failed) return;
    const std::uint64_t rows = repeat_count(row_element, "number-rows-repeated");
    if (rows == 0) {
      failed = true;
      return;
    }
    std::uint64_t column = 0;
    // The row is read once and copied for each repeat afterwards; the row number 0 stored in these
    // entries is replaced then.
    std::vector<PlacedCell> row_cells;
    for (const XMLElement* c = row_element.FirstChildElement(); c && !failed; c = c->NextSiblingElement()) {
      const std::string_view name = local(c->Name());
      // Covered cells lie under a merged cell but still take up columns, so skipping them would
      // shift everything to their right.
      if (name != "table-cell" && name != "covered-table-cell") continue;
      const std::uint64_t columns = repeat_count(*c, "number-columns-repeated");
      Cell cell;
      if (columns == 0 || !cell_value(*c, cell)) {
        failed = true;
        return;
      }
      // Limits apply only to cells with a value. Long runs of empty cells merely move the column
      // on.
      if (cell.kind != Cell::Kind::empty) {
        if (column + columns > kMaxColumns || columns > kMaxCells) {
          failed = true;
          return;
        }
        for (std::uint64_t i = 0; i < columns; ++i) {
          // A cell at column 2 repeated 3 times is placed at columns 2, 3 and 4.
          row_cells.push_back({0, static_cast<std::uint32_t>(column + i), cell});
        }
      }
      column += columns;
    }
    if (!row_cells.empty()) {
      // Checked before copying, because a short file can ask for a lot: 20 cells in a row repeated
      // 60000 times would be 1200000 cells, above kMaxCells.
      if (row + rows > kMaxRows || cells.size() + rows * row_cells.size() > kMaxCells) {
        failed = true;
        return;
      }
      for (std::uint64_t i = 0; i < rows; ++i) {
        for (const PlacedCell& placed : row_cells) cells.push_back({static_cast<std::uint32_t>(row + i), placed.column, placed.cell});
      }
    }
    // Empty rows count as well. After a header, a row repeated 3 times fills rows 1 to 3, one
    // empty row is row 4, and the next row lands on 5.
    row += rows;
  };
  // Rows sit in the table itself or in its row groups (header rows, grouped rows).
  auto walk = [&](auto&& self, const XMLElement& parent) -> void {
    for (const XMLElement* e = parent.FirstChildElement(); e && !failed; e = e->NextSiblingElement()) {
      const std::string_view name = local(e->Name());
      if (name == "table-row") {
        read_row(*e);
      } else if (name == "table-header-rows" || name == "table-rows" || name == "table-row-group") {
        // Groups can contain groups. The lambda gets itself as an argument because it cannot refer
        // to its own name, and it shares the running row number, so rows must be visited in
        // document order.
        self(self, *e);
      }
    }
  };
  walk(walk, table);
  // Nothing means a broken table; a table with no values gives an empty list instead.
  if (failed) return std::nullopt;
  return cells;
}

// The tables of a parsed content.xml.
const XMLElement* spreadsheet_of(const tinyxml2::XMLDocument& content) {
  return child(child(content.RootElement(), "body"), "spreadsheet");
}

}  // namespace

Result<OdsWorkbook> OdsWorkbook::open(std::string_view bytes) {
  const auto zip = detail::ZipParts::open(bytes);
  const auto mimetype = zip ? zip->read("mimetype", 1024) : std::nullopt;
  // Also covers bytes that are no zip package, since mimetype is then empty; past this line zip
  // can be used.
  if (!mimetype || *mimetype != kMimeType) return make_error("Cannot detect file format");
  OdsWorkbook book;
  auto content_part = zip->read("content.xml", kMaxPartBytes);
  tinyxml2::XMLDocument content;
  if (!detail::parse(content, content_part) || !spreadsheet_of(content)) return make_error("Cannot detect file format");
  // The parsed document holds its own copy of the text, so the tables can still be read from it
  // after this move.
  book.content_ = std::move(*content_part);
  each_child(spreadsheet_of(content), "table", [&](const XMLElement& table) {
    const char* name = attribute(table, "name");
    book.names_.push_back(name ? name : "");
  });
  return book;
}

std::vector<std::string> OdsWorkbook::sheet_names() const { return names_; }

// The document lives only for this call, and found points into it, so the cells must be taken out
// before returning.
std::optional<Range> OdsWorkbook::sheet_range(std::string_view name) const {
  tinyxml2::XMLDocument content;
  if (content.Parse(content_.data(), content_.size()) != tinyxml2::XML_SUCCESS) return std::nullopt;
  const XMLElement* found = nullptr;
  each_child(spreadsheet_of(content), "table", [&](const XMLElement& table) {
    const char* table_name = attribute(table, "name");
    // When several tables share a name, the first one is taken.
    if (!found && table_name && name == table_name) found = &table;
  });
  if (!found) return std::nullopt;
  auto cells = table_cells(*found);
  if (!cells) return std::nullopt;
  // This can still give nothing: a few cells far apart pass the count in table_cells but may span
  // too large a rectangle.
  return used_range(std::move(*cells));
}

}  // namespace norva::xlsx
