#include "config/csv/csv_reader.h"

namespace norva::csv {
namespace {

// Bytes that end an unquoted cell.
inline bool ends_plain_cell(char c) { return c == ',' || c == '\r' || c == '\n'; }
// Bytes that need a look inside a quoted cell.
inline bool stops_quoted_cell(char c) { return c == '"' || c == '\r' || c == '\n'; }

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
  row.ends_.clear();
  State state = State::kStartRecord;
  bool quoted_cr = false;  // inside a quoted cell, the last byte was a CR (a CRLF is one line)

  const auto end_row = [&](char terminator) {
    row.ends_.push_back(row.bytes_.size());
    ++line_;
    absorb_lf_ = terminator == '\r';
    ++next_record_;
    return true;
  };

  for (;;) {
    if (at_ == size_ && !refill()) break;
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
          ++at_;
          state = State::kInQuoted;
          quoted_cr = false;
        } else {
          state = State::kInField;
        }
        continue;
      case State::kInField: {
        const char* q = p;
        while (q < end && !ends_plain_cell(*q)) ++q;
        row.bytes_.append(p, q);
        at_ += static_cast<std::size_t>(q - p);
        if (q == end) continue;
        const char c = *q;
        ++at_;
        if (c == ',') {
          row.ends_.push_back(row.bytes_.size());
          state = State::kStartField;
          continue;
        }
        return end_row(c);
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
        } else {  // text after the closing quote belongs to the cell
          state = State::kInField;
        }
        continue;
    }
  }
  if (state == State::kStartRecord) return false;
  row.ends_.push_back(row.bytes_.size());
  ++next_record_;
  return true;
}

}  // namespace norva::csv
