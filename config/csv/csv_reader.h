// The one CSV tokeniser of the program: UTF-8 text, comma-separated cells, double-quoted cells
// (a doubled quote stands for one), rows ending at CR, LF or CRLF, empty lines skipped, a
// leading byte-order mark skipped, nothing trimmed. It streams: only the current row is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace norva::csv {

// Where a row starts: its index among the rows (the header row is 0), its line (from 1) and its
// byte offset from the start of the text (the byte-order mark counted).
struct RowPosition {
  std::uint64_t record = 0;
  std::uint64_t line = 1;
  std::uint64_t byte = 0;
};

// One row as read: its cells (quotes removed) and where it started. Reused from row to row.
class CsvRow {
 public:
  std::size_t size() const { return cells_.size(); }
  std::string_view cell(std::size_t i) const {
    return std::string_view(bytes_.data() + cells_[i].begin, cells_[i].end - cells_[i].begin);
  }
  const RowPosition& position() const { return position_; }
  // The bytes that hold the cells (and possibly the commas between them).
  std::string_view bytes() const { return bytes_; }
  // The cell whose bytes hold `offset` of bytes(), or the first cell after it; size() if none.
  std::size_t cell_at_or_after(std::size_t offset, std::size_t first) const {
    while (first < cells_.size() && cells_[first].end <= offset) ++first;
    return first;
  }
  // Where cell i ends within bytes().
  std::size_t cell_end(std::size_t i) const { return cells_[i].end; }
  // Only for a reader whose open quotes end with their line: the row's last cell opened a quote
  // that was never closed.
  bool unterminated_quote() const { return unterminated_quote_; }

 private:
  friend class CsvReader;
  struct Span {
    std::size_t begin;
    std::size_t end;
  };
  std::string bytes_;
  std::vector<Span> cells_;
  RowPosition position_;
  bool unterminated_quote_ = false;
};

class CsvReader {
 public:
  // Reads a text held by the caller, which must outlive the reader.
  explicit CsvReader(std::string_view text);
  // Reads a stream in chunks of `chunk_size` bytes; the stream must outlive the reader.
  explicit CsvReader(std::istream& stream, std::size_t chunk_size = 1 << 16);

  // Reads the next row into `row`; false once the text has ended.
  bool next(CsvRow& row);

  // For texts whose rows are lines: a quoted cell still holds line breaks when its quote closes
  // within kMaxQuotedSpan bytes, the closing quote followed by a comma, a line end or the end of
  // the text; any other open quote ends with its line, so that it costs only its own row (flagged,
  // see CsvRow::unterminated_quote) and not the rows after it. Set before the first row.
  void end_open_quotes_at_line_end() { line_bound_ = true; }

  // How far past a line break a quoted cell is looked at for its closing quote.
  static constexpr std::size_t kMaxQuotedSpan = 64 * 1024;

 private:
  enum class State {
    kStartRecord,
    kStartField,
    kInField,        // an unquoted cell, copied later as part of a run of plain bytes
    kInQuoted,       // inside quotes: bytes are copied one span at a time
    kQuoteInQuoted,  // a quote inside quotes: a doubled quote or the closing one
    kAfterQuoted,    // bytes after the closing quote, still part of the cell
  };

  bool refill();
  // Keeps the unread bytes and reads more after them; false at the end of the text.
  bool read_ahead();
  // Whether the quote open at the reader's place closes properly within kMaxQuotedSpan bytes.
  bool quote_closes_ahead();
  void skip_byte_order_mark();

  std::istream* stream_ = nullptr;
  std::vector<char> chunk_;
  const char* data_ = nullptr;  // current chunk (or the whole text)
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  std::uint64_t chunk_offset_ = 0;  // bytes of the text before the current chunk
  bool started_ = false;
  bool absorb_lf_ = false;  // the previous row ended at a CR: a following LF belongs to it
  bool line_bound_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t next_record_ = 0;
};

}  // namespace norva::csv
