/*
 * Turns the BIFF8 records of an xls workbook into cells. open() takes the stream out of the
 * compound file and walks its globals once, keeping the sheet names with their offsets, the shared
 * strings and, for each XF, whether it shows a date. sheet_range() relies on those tables: it
 * starts a fresh walk at the sheet's offset in the kept stream and places what the cell records
 * hold. Records cuts the stream into types and bodies for both walks, and Segments joins several
 * bodies so that unicode_string() can read text that crosses from one into the next.
 */
#include "config/xlsx_reader/xls_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "config/office_crypto/compound_file.h"
#include "config/xlsx_reader/binary_text.h"
#include "config/xlsx_reader/number_formats.h"

namespace norva::xlsx {

namespace {

// Record types used here.
enum : std::uint16_t {
  kFormula = 0x0006,
  kEof = 0x000A,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kXf = 0x00E0,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRk = 0x027E,
  kFormat = 0x041E,
  kBof = 0x0809,
};

// Little-endian reads without a bounds check: the caller must know that two, four or eight bytes
// stand at `at`. The bytes 34 12 give 0x1234. Without the casts to uint8_t, a byte such as 0xFF
// would widen to -1 where char is signed and fill the upper bits.
std::uint16_t u16(std::string_view d, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) | static_cast<std::uint8_t>(d[at + 1]) << 8);
}
std::uint32_t u32(std::string_view d, std::size_t at) { return u16(d, at) | static_cast<std::uint32_t>(u16(d, at + 2)) << 16; }
double f64(std::string_view d, std::size_t at) {
  std::uint64_t bits = u32(d, at) | static_cast<std::uint64_t>(u32(d, at + 4)) << 32;
  return std::bit_cast<double>(bits);
}

// The bodies of one record and the CONTINUE records after it, read as one run of bytes. Where
// characters of a string go on in the next body, that body begins with a byte telling whether
// they are stored in one byte or two.
class Segments {
 public:
  explicit Segments(std::vector<std::string_view> bodies) : bodies_(std::move(bodies)) {}

  bool byte(std::uint8_t& out) {
    if (!settle()) return false;
    out = static_cast<std::uint8_t>(bodies_[index_][at_++]);
    return true;
  }
  bool u16(std::uint16_t& out) {
    std::uint8_t lo = 0, hi = 0;
    if (!byte(lo) || !byte(hi)) return false;
    out = static_cast<std::uint16_t>(lo | hi << 8);
    return true;
  }
  bool u32(std::uint32_t& out) {
    std::uint16_t lo = 0, hi = 0;
    if (!u16(lo) || !u16(hi)) return false;
    out = lo | static_cast<std::uint32_t>(hi) << 16;
    return true;
  }
  // Takes no flag byte at a boundary, unlike chars(), because run and phonetic data go on in the
  // next body without one.
  bool skip(std::uint64_t count) {
    while (count > 0) {
      if (!settle()) return false;
      const std::uint64_t here = std::min<std::uint64_t>(count, bodies_[index_].size() - at_);
      at_ += static_cast<std::size_t>(here);
      count -= here;
    }
    return true;
  }
  // `count` characters, one or two bytes each; a new body begins with its own flag byte.
  bool chars(std::uint32_t count, bool wide, std::vector<std::uint16_t>& out) {
    for (std::uint32_t i = 0; i < count; ++i) {
      // Handled here and not left to settle(), which would hand out the flag byte as a character.
      // If a body ends after two of five wide characters and the next one begins with bit 0 clear,
      // the other three are read as single bytes.
      if (at_ == bodies_[index_].size()) {
        if (index_ + 1 == bodies_.size()) return false;
        ++index_;
        at_ = 0;
        std::uint8_t flags = 0;
        if (!byte(flags)) return false;
        wide = flags & 1;
      }
      if (wide) {
        std::uint16_t unit = 0;
        if (!u16(unit)) return false;
        out.push_back(unit);
      } else {
        std::uint8_t unit = 0;
        if (!byte(unit)) return false;
        out.push_back(unit);
      }
    }
    return true;
  }

 private:
  // Moves past the ends of bodies; false at the end of the last.
  bool settle() {
    while (index_ < bodies_.size() && at_ == bodies_[index_].size()) {
      ++index_;
      at_ = 0;
    }
    if (index_ == bodies_.size()) {
      // Parks the position at the end of the last body, so that later reads fail again and chars()
      // still has a valid body to index.
      index_ = bodies_.size() - 1;
      at_ = bodies_.empty() ? 0 : bodies_.back().size();
      return false;
    }
    return true;
  }
  std::vector<std::string_view> bodies_;
  std::size_t index_ = 0;
  std::size_t at_ = 0;
};

// A string with a count of `count_bytes` (1 or 2), its flags (two-byte characters, rich runs,
// phonetic data) and then its characters; runs and phonetic data are skipped.
bool unicode_string(Segments& in, int count_bytes, std::string& out) {
  std::uint16_t count = 0;
  if (count_bytes == 1) {
    std::uint8_t c = 0;
    if (!in.byte(c)) return false;
    count = c;
  } else if (!in.u16(count)) {
    return false;
  }
  std::uint8_t flags = 0;
  if (!in.byte(flags)) return false;
  // The sizes of both trailing blocks stand before the characters, the blocks themselves after
  // them. With a two-byte count, the bytes 03 00 00 41 42 43 give "ABC": three characters, flags
  // 0, no blocks.
  std::uint16_t runs = 0;
  std::uint32_t phonetic = 0;
  if ((flags & 0x08) && !in.u16(runs)) return false;
  if ((flags & 0x04) && !in.u32(phonetic)) return false;
  std::vector<std::uint16_t> units;
  if (!in.chars(count, flags & 1, units)) return false;
  // Each run takes four bytes. The blocks must be passed over although they are unused, since in
  // the shared string table the next string starts right after them.
  if (!in.skip(4ull * runs) || !in.skip(phonetic)) return false;
  out = detail::utf8_of(units);
  return true;
}

bool unicode_string(std::string_view body, int count_bytes, std::string& out) {
  Segments in({body});
  return unicode_string(in, count_bytes, out);
}

// The records of the stream from `at` on.
class Records {
 public:
  Records(std::string_view stream, std::size_t at) : stream_(stream), at_(at) {}
  bool next(std::uint16_t& type, std::string_view& body) {
    // A header or body that runs past the end counts as the end of the stream. The body handed out
    // is a view and lives only as long as the stream does.
    if (at_ + 4 > stream_.size()) return false;
    type = u16(stream_, at_);
    const std::uint16_t size = u16(stream_, at_ + 2);
    if (at_ + 4 + size > stream_.size()) return false;
    body = stream_.substr(at_ + 4, size);
    at_ += 4 + size;
    return true;
  }
  // The type of the next record, 0xFFFF at the end.
  std::uint16_t peek() const { return at_ + 4 <= stream_.size() ? u16(stream_, at_) : 0xFFFF; }

 private:
  std::string_view stream_;
  std::size_t at_;
};

}  // namespace

Result<XlsWorkbook> XlsWorkbook::open(std::string_view bytes) {
  auto stream = office_crypto::read_compound_stream(bytes, "Workbook");
  if (!stream) return make_error("Cannot detect file format");
  XlsWorkbook book;
  book.stream_ = std::move(*stream);
  Records records(book.stream_, 0);
  std::uint16_t type = 0;
  std::string_view body;
  // The globals begin with a BIFF8 BOF.
  if (!records.next(type, body) || type != kBof || body.size() < 4 || u16(body, 0) != 0x0600) {
    return make_error("Cannot detect file format");
  }
  detail::DateFormats formats;
  std::vector<unsigned> xf_formats;
  while (records.next(type, body)) {
    if (type == kEof) break;
    // The record bodies after FILEPASS are encrypted and cannot be read here.
    if (type == kFilePass) return make_error("Cannot detect file format");
    if (type == kFormat && body.size() >= 2) {
      std::string code;
      if (unicode_string(body.substr(2), 2, code)) formats.add_custom(u16(body, 0), code);
    } else if (type == kXf && body.size() >= 4) {
      xf_formats.push_back(u16(body, 2));
    } else if (type == kBoundSheet && body.size() >= 8) {
      std::string name;
      // Byte 5 tells the kind of sheet; only kind 0, a worksheet, is listed, so chart and macro
      // sheets cannot be found by name.
      if (static_cast<std::uint8_t>(body[5]) == 0 && unicode_string(body.substr(6), 1, name)) {
        book.sheets_.push_back({std::move(name), u32(body, 0)});
      }
    } else if (type == kSst && body.size() >= 8) {
      // Two 32-bit counts come first and are passed over: the strings are read until no whole one
      // is left. peek() leaves the record after the last CONTINUE for the outer loop.
      std::vector<std::string_view> bodies{body.substr(8)};
      while (records.peek() == kContinue) {
        records.next(type, body);
        bodies.push_back(body);
      }
      Segments in(std::move(bodies));
      std::string text;
      while (unicode_string(in, 2, text)) book.shared_strings_.push_back(std::move(text));
    }
  }
  // Resolved after the walk, so a FORMAT record may stand before or after the XF that uses it. The
  // order of the XFs must be kept, since cells name them by index.
  for (const unsigned id : xf_formats) book.date_styles_.push_back(formats.shows_date(id));
  return book;
}

std::vector<std::string> XlsWorkbook::sheet_names() const {
  std::vector<std::string> names;
  for (const auto& sheet : sheets_) names.push_back(sheet.name);
  return names;
}

std::optional<Range> XlsWorkbook::sheet_range(std::string_view name) const {
  const auto sheet = std::find_if(sheets_.begin(), sheets_.end(), [&](const Sheet& s) { return s.name == name; });
  if (sheet == sheets_.end()) return std::nullopt;
  Records records(stream_, sheet->offset);
  std::uint16_t type = 0;
  std::string_view body;
  if (!records.next(type, body) || type != kBof) return std::nullopt;
  const auto date_style = [&](std::uint16_t xf) { return xf < date_styles_.size() && date_styles_[xf]; };
  const auto number_cell = [&](std::uint16_t xf, double value) {
    Cell cell;
    cell.kind = date_style(xf) ? Cell::Kind::date_time : Cell::Kind::number;
    cell.number = value;
    return cell;
  };
  // Bit 0: the value is a hundredth of the number stored; bit 1: a 30-bit integer, else the upper
  // 30 bits of a double. A whole number stays an integer cell unless it is shown as a date.
  const auto rk_cell = [&](std::uint16_t xf, std::uint32_t rk) {
    // 0x2A has the low bits 10 and gives the integer 42 >> 2 = 10; 0x2B is the same ten as a
    // hundredth, 0.1. The signed shift keeps the sign, so 0xFFFFFFFE gives -1.
    if ((rk & 3) == 2 && !date_style(xf)) {
      Cell cell;
      cell.kind = Cell::Kind::integer;
      cell.integer = static_cast<std::int32_t>(rk) >> 2;
      return cell;
    }
    double value = (rk & 2) ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
                            : std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    if (rk & 1) value /= 100;
    return number_cell(xf, value);
  };

  std::vector<PlacedCell> cells;
  const auto place = [&](std::uint16_t row, std::uint16_t column, Cell cell) {
    // An empty cell is dropped and counts as success. False means that a cell with a value came
    // when kMaxCells were already kept; the whole sheet then gives nothing instead of being cut
    // short.
    if (cell.kind == Cell::Kind::empty || cells.size() >= kMaxCells) return cell.kind == Cell::Kind::empty;
    cells.push_back({row, column, std::move(cell)});
    return true;
  };
  bool pending_string = false;  // a formula's text result comes in the STRING record after it
  std::uint16_t pending_row = 0, pending_column = 0;
  while (records.next(type, body)) {
    if (type == kEof) break;
    // Row, column and XF open the cell records. In a shorter body they stay 0, and no branch below
    // uses them then: STRING takes its place from the formula before it.
    const bool has_cell = body.size() >= 6;
    const std::uint16_t row = has_cell ? u16(body, 0) : 0, column = has_cell ? u16(body, 2) : 0;
    const std::uint16_t xf = has_cell ? u16(body, 4) : 0;
    bool ok = true;
    if (type == kNumber && body.size() >= 14) {
      ok = place(row, column, number_cell(xf, f64(body, 6)));
    } else if (type == kRk && body.size() >= 10) {
      ok = place(row, column, rk_cell(xf, u32(body, 6)));
    } else if (type == kMulRk && body.size() >= 6) {
      // After the row and first column come six-byte pairs of XF and RK, then the last column in
      // two bytes, hence the - 2. A body of 18 bytes gives cells at 4 and 10 and stops at 16. The
      // size test above keeps the subtraction from wrapping.
      for (std::size_t at = 4, c = column; at + 6 <= body.size() - 2; at += 6, ++c) {
        ok = ok && place(row, static_cast<std::uint16_t>(c), rk_cell(u16(body, at), u32(body, at + 2)));
      }
    } else if (type == kLabelSst && body.size() >= 10) {
      const std::uint32_t index = u32(body, 6);
      if (index >= shared_strings_.size()) return std::nullopt;
      Cell cell;
      cell.kind = Cell::Kind::text;
      cell.text = shared_strings_[index];
      ok = place(row, column, std::move(cell));
    } else if (type == kLabel && body.size() >= 9) {
      Cell cell;
      cell.kind = Cell::Kind::text;
      if (!unicode_string(body.substr(6), 2, cell.text)) return std::nullopt;
      ok = place(row, column, std::move(cell));
    } else if (type == kBoolErr && body.size() >= 8) {
      Cell cell;
      // Byte 7 tells whether byte 6 is an error code or a truth value.
      if (body[7]) {
        cell.kind = Cell::Kind::error;
        cell.text = detail::error_text(static_cast<std::uint8_t>(body[6]));
      } else {
        cell.kind = Cell::Kind::boolean;
        cell.boolean = body[6] != 0;
      }
      ok = place(row, column, std::move(cell));
    } else if (type == kFormula && body.size() >= 14) {
      Cell cell;
      // The cached result fills bytes 6 to 13. Upper bits of 0xFFFF would make the double a NaN,
      // so they mark a result that is no number, with its kind in byte 6. Kinds other than 0, 1
      // and 2 leave the cell empty, and place() drops it.
      if (u16(body, 12) != 0xFFFF) {
        cell = number_cell(xf, f64(body, 6));
      } else if (body[6] == 0) {
        pending_string = true;
        pending_row = row;
        pending_column = column;
        // Skips the reset at the end of the loop, which would clear the flag just set.
        continue;
      } else if (body[6] == 1) {
        cell.kind = Cell::Kind::boolean;
        cell.boolean = body[8] != 0;
      } else if (body[6] == 2) {
        cell.kind = Cell::Kind::error;
        cell.text = detail::error_text(static_cast<std::uint8_t>(body[8]));
      }
      ok = place(row, column, std::move(cell));
    } else if (type == kString && pending_string) {
      Cell cell;
      cell.kind = Cell::Kind::text;
      if (!unicode_string(body, 2, cell.text)) return std::nullopt;
      ok = place(pending_row, pending_column, std::move(cell));
    }
    if (type != kContinue) pending_string = false;
    if (!ok) return std::nullopt;
  }
  return used_range(std::move(cells));
}

}  // namespace norva::xlsx
