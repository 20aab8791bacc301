#include "config/csv/csv_reader.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norva::csv {
namespace {

// Byte classes: bit 1 ends an unquoted cell (comma, CR, LF), bit 2 needs a look inside a quoted
// cell (quote, CR, LF).
constexpr auto kByteClass = [] {
  std::array<unsigned char, 256> table{};
  table[','] = 1;
  table['"'] = 2;
  table['\r'] = 3;
  table['\n'] = 3;
  return table;
}();

inline bool ends_plain_cell(char c) { return (kByteClass[static_cast<unsigned char>(c)] & 1) != 0; }

// The first byte in [p, end) that ends an unquoted cell, or `end`.
inline const char* find_plain_cell_end(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, comma),
                                      _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !ends_plain_cell(*p)) ++p;
  return p;
}
inline bool stops_quoted_cell(char c) { return (kByteClass[static_cast<unsigned char>(c)] & 2) != 0; }

}  // namespace

CsvReader::CsvReader(std::string_view text) : data_(text.data()), size_(text.size()) {}

CsvReader::CsvReader(std::istream& stream, std::size_t chunk_size)
    : stream_(&stream), chunk_(chunk_size < 3 ? 3 : chunk_size) {}

bool CsvReader::refill() {
  if (stream_ == nullptr) return false;
  chunk_offset_ += size_;
  stream_->read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
  data_ = chunk_.data();
  size_ = static_cast<std::size_t>(stream_->gcount());
  at_ = 0;
  return size_ > 0;
}

bool CsvReader::read_ahead() {
  if (stream_ == nullptr || !*stream_) return false;
  if (at_ > 0) {  // the bytes before at_ are read: make room in front
    std::copy(data_ + at_, data_ + size_, chunk_.data());
    chunk_offset_ += at_;
    size_ -= at_;
    at_ = 0;
  }
  if (size_ == chunk_.size()) chunk_.resize(chunk_.size() * 2);
  data_ = chunk_.data();
  stream_->read(chunk_.data() + size_, static_cast<std::streamsize>(chunk_.size() - size_));
  const auto got = static_cast<std::size_t>(stream_->gcount());
  size_ += got;
  return got > 0;
}

bool CsvReader::quote_closes_ahead() {
  // Offsets from at_, which read_ahead may move.
  for (std::size_t ahead = 0; ahead < kMaxQuotedSpan;) {
    if (at_ + ahead == size_ && !read_ahead()) return false;
    if (data_[at_ + ahead] != '"') {
      ++ahead;
      continue;
    }
    if (at_ + ahead + 1 == size_ && !read_ahead()) return true;  // the text ends with the quote
    const char next = data_[at_ + ahead + 1];
    if (next == '"') {  // a doubled quote stands for one
      ahead += 2;
      continue;
    }
    return next == ',' || next == '\r' || next == '\n';
  }
  return false;
}

void CsvReader::skip_byte_order_mark() {
  if (stream_ != nullptr) refill();
  if (size_ >= 3 && static_cast<unsigned char>(data_[0]) == 0xEF &&
      static_cast<unsigned char>(data_[1]) == 0xBB && static_cast<unsigned char>(data_[2]) == 0xBF) {
    at_ = 3;
  }
}

bool CsvReader::next(CsvRow& row) {
  if (!started_) {
    started_ = true;
    skip_byte_order_mark();
  }
  row.bytes_.clear();
  row.cells_.clear();
  row.unterminated_quote_ = false;
  State state = State::kStartRecord;
  bool quoted_cr = false;  // inside a quoted cell, the last byte was a CR (a CRLF is one line)
  bool quote_closes = false;  // the open quote is known to close on a later line
  std::size_t cell_begin = 0;

  // Unquoted cells are not copied one by one: a run of plain bytes of the chunk (cells and the
  // commas between them) is appended in one piece when it ends. While a run is open, chunk
  // position x will sit at row.bytes_.size() + (x - run_start).
  constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
  std::size_t run_start = kNoRun;
  const auto row_offset = [&](std::size_t chunk_position) { return row.bytes_.size() + (chunk_position - run_start); };
  const auto close_run = [&](std::size_t chunk_position) {
    if (run_start == kNoRun) return;
    row.bytes_.append(data_ + run_start, chunk_position - run_start);
    run_start = kNoRun;
  };
  const auto end_row = [&](char terminator) {
    ++line_;
    absorb_lf_ = terminator == '\r';
    ++next_record_;
    return true;
  };

  for (;;) {
    if (at_ == size_) {
      const bool in_run = run_start != kNoRun;
      close_run(at_);
      if (!refill()) break;
      if (in_run) run_start = 0;
    }
    const char* p = data_ + at_;
    const char* const end = data_ + size_;
    switch (state) {
      case State::kStartRecord: {
        const char c = *p;
        if (absorb_lf_) {
          absorb_lf_ = false;
          if (c == '\n') {
            ++at_;
            continue;
          }
        }
        if (c == '\r' || c == '\n') {  // an empty line is no row
          ++line_;
          absorb_lf_ = c == '\r';
          ++at_;
          continue;
        }
        row.position_ = RowPosition{next_record_, line_, chunk_offset_ + at_};
        state = State::kStartField;
        continue;
      }
      case State::kStartField:
        if (*p == '"') {
          close_run(at_);
          ++at_;
          cell_begin = row.bytes_.size();
          state = State::kInQuoted;
          quoted_cr = false;
          quote_closes = false;
        } else {
          if (run_start == kNoRun) run_start = at_;
          cell_begin = row_offset(at_);
          state = State::kInField;
        }
        continue;
      case State::kInField: {
        // Plain cells one after another stay in this loop; a quote at a cell's start leaves it.
        const char* q = p;
        for (;;) {
          q = find_plain_cell_end(q, end);
          if (q == end) break;
          const std::size_t stop = static_cast<std::size_t>(q - data_);
          row.cells_.push_back({cell_begin, row_offset(stop)});
          if (*q != ',') {
            at_ = stop + 1;
            close_run(stop);
            return end_row(*q);
          }
          ++q;
          if (q == end || *q == '"') {
            state = State::kStartField;
            break;
          }
          cell_begin = row_offset(static_cast<std::size_t>(q - data_));
        }
        at_ = static_cast<std::size_t>(q - data_);
        continue;
      }
      case State::kInQuoted: {
        const char* q = p;
        while (q < end && !stops_quoted_cell(*q)) ++q;
        if (q != p) quoted_cr = false;
        row.bytes_.append(p, q);
        at_ += static_cast<std::size_t>(q - p);
        if (q == end) continue;
        const char c = *q;
        ++at_;
        if (c == '"') {
          state = State::kQuoteInQuoted;
          continue;
        }
        if (line_bound_ && !quote_closes && !(quote_closes = quote_closes_ahead())) {
          // The line ends the open quote and the row.
          row.cells_.push_back({cell_begin, row.bytes_.size()});
          row.unterminated_quote_ = true;
          return end_row(c);
        }
        row.bytes_.push_back(c);
        if (c == '\r' || !quoted_cr) ++line_;
        quoted_cr = c == '\r';
        continue;
      }
      case State::kQuoteInQuoted:
        if (*p == '"') {  // a doubled quote stands for one
          row.bytes_.push_back('"');
          ++at_;
          state = State::kInQuoted;
          quoted_cr = false;
        } else {
          state = State::kAfterQuoted;
        }
        continue;
      case State::kAfterQuoted: {
        const char* q = p;
        while (q < end && !ends_plain_cell(*q)) ++q;
        row.bytes_.append(p, q);
        at_ += static_cast<std::size_t>(q - p);
        if (q == end) continue;
        row.cells_.push_back({cell_begin, row.bytes_.size()});
        ++at_;
        if (*q == ',') {
          state = State::kStartField;
          continue;
        }
        return end_row(*q);
      }
    }
  }
  if (state == State::kStartRecord) return false;
  if (state == State::kStartField) cell_begin = row.bytes_.size();  // a trailing empty cell
  if (state == State::kInQuoted && line_bound_) row.unterminated_quote_ = true;
  row.cells_.push_back({cell_begin, row.bytes_.size()});
  ++next_record_;
  return true;
}

}  // namespace norva::csv
