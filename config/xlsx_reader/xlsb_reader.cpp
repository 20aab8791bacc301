/*
 * Turns the binary records of an xlsb package into cells. open() keeps the package bytes, lists
 * the sheets of the workbook part through its relationships, and fills the shared strings and date
 * styles if those parts can be read. sheet_range() gets the named sheet out of the kept bytes on
 * each call and looks up strings and styles by index in those tables. Records cuts a part into
 * types and bodies; Reader takes fields off the front of one body, so they must be taken in stored
 * order, unused ones included.
 */
#include "config/xlsx_reader/xlsb_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>

#include "config/xlsx_reader/binary_text.h"
#include "config/xlsx_reader/number_formats.h"
#include "config/xlsx_reader/xml_parts.h"
#include "config/xlsx_reader/zip_parts.h"

namespace norva::xlsx {

namespace {

// Record types used here.
enum : std::uint32_t {
  kRowHeader = 0x0000,
  kCellBlank = 0x0001,
  kCellRk = 0x0002,
  kCellError = 0x0003,
  kCellBool = 0x0004,
  kCellReal = 0x0005,
  kCellText = 0x0006,
  kCellSharedString = 0x0007,
  kFormulaText = 0x0008,
  kFormulaNumber = 0x0009,
  kFormulaBool = 0x000A,
  kFormulaError = 0x000B,
  kSharedStringItem = 0x0013,
  kNumberFormat = 0x002C,
  kCellFormat = 0x002F,
  kCellRichText = 0x003E,
  kSheet = 0x009C,
  kBeginCellFormats = 0x0269,
  kEndCellFormats = 0x026A,
};

// The records of a part, one at a time: a type of one or two bytes and a size of up to four, each
// byte giving seven bits.
class Records {
 public:
  explicit Records(std::string_view data) : data_(data) {}

  // False at the end of the part, or when a record runs past it (`broken` then set).
  bool next(std::uint32_t& type, std::string_view& body) {
    if (at_ == data_.size()) return false;
    std::uint32_t t = 0, size = 0;
    // The size is compared with what is left after both numbers, so no sum can overflow. Only an
    // end exactly between two records is a regular one.
    if (!varint(2, t) || !varint(4, size) || size > data_.size() - at_) {
      broken = true;
      return false;
    }
    type = t;
    body = data_.substr(at_, size);
    at_ += size;
    return true;
  }
  bool broken = false;

 private:
  // The low seven bits come first and the top bit says that another byte follows; the last allowed
  // byte ends the number whatever its top bit. The bytes 9C 01 give 0x1C + (1 << 7) = 0x9C, the
  // type of a sheet record.
  bool varint(int bytes, std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < bytes; ++i) {
      if (at_ == data_.size()) return false;
      const auto b = static_cast<std::uint8_t>(data_[at_++]);
      out |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) return true;
    }
    return true;
  }
  std::string_view data_;
  std::size_t at_ = 0;
};

// Little-endian fields of a record body, read from the front; a read past the end sets `broken`.
struct Reader {
  std::string_view body;
  bool broken = false;

  template <class T>
  T take() {
    T value{};
    // Emptying the body makes the reads after this one fail too, so a caller can take several
    // fields and test `broken` once.
    if (body.size() < sizeof(T)) {
      broken = true;
      body = {};
      return value;
    }
    std::memcpy(&value, body.data(), sizeof(T));
    body.remove_prefix(sizeof(T));
    return value;
  }

  // A wide string: a 32-bit count of UTF-16 units, then the units; as UTF-8. A count of
  // 0xFFFFFFFF (a null string) gives the empty text.
  std::string wide_string() {
    const auto count = take<std::uint32_t>();
    if (broken || count == 0xFFFFFFFFu) return {};
    // Tested before the units are allocated, so a false count cannot ask for gigabytes. Dividing
    // avoids the overflow that count * 2 could have: with 9 bytes left, at most 4 units fit and a
    // count of 5 fails.
    if (count > body.size() / 2) {
      broken = true;
      return {};
    }
    std::vector<std::uint16_t> units(count);
    for (std::uint32_t i = 0; i < count; ++i) units[i] = take<std::uint16_t>();
    return detail::utf8_of(units);
  }
};

}  // namespace

Result<XlsbWorkbook> XlsbWorkbook::open(std::string_view bytes) {
  XlsbWorkbook book;
  // Kept for sheet_range(), which reads its sheet from these bytes later.
  book.package_.bytes.assign(bytes);
  const auto zip = detail::ZipParts::open(book.package_.bytes);
  const auto workbook = zip ? zip->read("xl/workbook.bin", kMaxPartBytes) : std::nullopt;
  if (!workbook) return make_error("Cannot detect file format");

  const auto relationships = detail::read_relationships(*zip, "xl/_rels/workbook.bin.rels", "xl/");
  Records records(*workbook);
  std::uint32_t type = 0;
  std::string_view body;
  while (records.next(type, body)) {
    if (type != kSheet) continue;
    Reader r{body};
    (void)r.take<std::uint32_t>();  // visibility
    (void)r.take<std::uint32_t>();  // tab id
    const std::string id = r.wide_string();
    const std::string name = r.wide_string();
    if (r.broken) return make_error("Cannot detect file format");
    // A sheet record names its part only by relationship id; a sheet whose id has no target is
    // left out of the list.
    const auto found = relationships.targets.find(id);
    if (found != relationships.targets.end()) book.package_.sheets.push_back({name, found->second});
  }
  if (records.broken) return make_error("Cannot detect file format");

  if (const auto strings = zip->read(relationships.part_of_type("sharedStrings", "xl/sharedStrings.bin"), kMaxPartBytes)) {
    Records items(*strings);
    while (items.next(type, body)) {
      if (type != kSharedStringItem) continue;
      Reader r{body};
      (void)r.take<std::uint8_t>();  // rich and phonetic flags: runs follow the text
      book.package_.shared_strings.push_back(r.wide_string());
    }
  }

  if (const auto styles = zip->read(relationships.part_of_type("styles", "xl/styles.bin"), kMaxPartBytes)) {
    detail::DateFormats formats;
    // Format records also stand in the list of named cell styles. Counting those would shift the
    // indexes that cells use, so only the ones between the begin and end marks are taken.
    bool in_cell_formats = false;
    Records items(*styles);
    while (items.next(type, body)) {
      Reader r{body};
      if (type == kNumberFormat) {
        // Read in a statement of its own, since two arguments of one call may be evaluated in
        // either order.
        const unsigned id = r.take<std::uint16_t>();
        formats.add_custom(id, r.wide_string());
      } else if (type == kBeginCellFormats) {
        in_cell_formats = true;
      } else if (type == kEndCellFormats) {
        in_cell_formats = false;
      } else if (type == kCellFormat && in_cell_formats) {
        (void)r.take<std::uint16_t>();  // parent
        // Decided at once, so this relies on the number formats standing earlier in the part.
        book.package_.date_styles.push_back(formats.shows_date(r.take<std::uint16_t>()));
      }
    }
  }
  return book;
}

std::vector<std::string> XlsbWorkbook::sheet_names() const { return detail::names_of(package_.sheets); }

std::optional<Range> XlsbWorkbook::sheet_range(std::string_view name) const {
  const auto part = detail::sheet_part(package_.bytes, package_.sheets, name);
  if (!part) return std::nullopt;

  std::vector<PlacedCell> cells;
  // Cell records carry no row of their own; they belong to the last row header read.
  std::uint32_t row = 0;
  Records records(*part);
  std::uint32_t type = 0;
  std::string_view body;
  while (records.next(type, body)) {
    Reader r{body};
    if (type == kRowHeader) {
      row = r.take<std::uint32_t>();
      if (r.broken || row >= 1048576) return std::nullopt;
      continue;
    }
    // The range test relies on the types from kCellBlank to kFormulaError being consecutive
    // numbers.
    const bool is_cell = (type >= kCellBlank && type <= kFormulaError) || type == kCellRichText;
    if (!is_cell) continue;
    const auto column = r.take<std::uint32_t>();
    // The style index is the low 24 bits of its field; with the upper byte left in, the lookup
    // could miss.
    const std::uint32_t style = r.take<std::uint32_t>() & 0xFFFFFF;
    const bool date_style = package_.shows_date(style);
    Cell cell;
    switch (type) {
      case kCellBlank: break;
      case kCellRk: {
        // Bit 0: the value is a hundredth of the number stored; bit 1: the number is a 30-bit
        // integer, else the upper 30 bits of a double.
        const auto rk = r.take<std::uint32_t>();
        double value = 0;
        // 49382 is (12345 << 2) | 2 and gives the whole number 12345; 49383 also has bit 0 set and
        // gives 123.45. A whole number with a date style must still become a date_time cell.
        if (rk & 2) {
          const std::int32_t whole = static_cast<std::int32_t>(rk) >> 2;
          if (!(rk & 1)) {
            if (date_style) {
              cell.kind = Cell::Kind::date_time;
              cell.number = whole;
            } else {
              cell.kind = Cell::Kind::integer;
              cell.integer = whole;
            }
            break;
          }
          value = whole / 100.0;
        } else {
          value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
          if (rk & 1) value /= 100;
        }
        cell.kind = date_style ? Cell::Kind::date_time : Cell::Kind::number;
        cell.number = value;
        break;
      }
      case kCellReal:
      case kFormulaNumber:
        // A formula record holds its cached result where a plain cell has its value, so both share
        // a case; what follows the result is left unread.
        cell.number = r.take<double>();
        cell.kind = date_style ? Cell::Kind::date_time : Cell::Kind::number;
        break;
      case kCellError:
      case kFormulaError:
        cell.kind = Cell::Kind::error;
        cell.text = detail::error_text(r.take<std::uint8_t>());
        break;
      case kCellBool:
      case kFormulaBool:
        cell.kind = Cell::Kind::boolean;
        cell.boolean = r.take<std::uint8_t>() != 0;
        break;
      case kCellText:
      case kFormulaText:
        cell.kind = Cell::Kind::text;
        cell.text = r.wide_string();
        break;
      case kCellRichText:
        (void)r.take<std::uint8_t>();
        cell.kind = Cell::Kind::text;
        cell.text = r.wide_string();
        break;
      case kCellSharedString: {
        const auto index = r.take<std::uint32_t>();
        if (index >= package_.shared_strings.size()) return std::nullopt;
        cell.kind = Cell::Kind::text;
        cell.text = package_.shared_strings[index];
        break;
      }
      default: break;
    }
    // One test covers the reads of all cases, blank cells included, before anything is kept.
    if (r.broken || column >= 16384) return std::nullopt;
    if (cell.kind != Cell::Kind::empty) {
      if (cells.size() >= kMaxCells) return std::nullopt;
      cells.push_back({row, column, std::move(cell)});
    }
  }
  // A part that ends in mid-record gives nothing, not the cells read so far.
  if (records.broken) return std::nullopt;
  return used_range(std::move(cells));
}

}  // namespace norva::xlsx
