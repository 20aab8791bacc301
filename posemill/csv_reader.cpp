/*
 * Turns CSV bytes into a table of string views and writes single cells back in the same quoting. A
 * file is read whole, stripped of its byte-order mark, repaired to valid UTF-8 if necessary, and
 * then split in one pass that removes quotes inside the buffer itself. The buffer must reach its
 * final heap place before the first view is taken, because the views point into it and the table
 * keeps it alive.
 */
#include "posemill/csv_reader.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace posemill {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_utf8(std::string_view text) {
  // Unsigned bytes are needed for the range tests: as signed values, bytes from 0x80 up would be
  // negative and pass for ASCII.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int extra;
    unsigned min;
    unsigned code;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is rejected before its continuation bytes are
    // read.
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    // `min` catches overlong forms: C0 80 decodes to 0, which is below the 0x80 that a two-byte
    // form must reach.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += extra + 1;
  }
  return true;
}

}  // namespace

CsvTable parse_csv(std::string text) {
  if (std::string_view(text).starts_with(kBom)) text.erase(0, kBom.size());
  // The round trip through QString puts U+FFFD in place of malformed bytes; well-formed text skips
  // that cost.
  if (!is_utf8(text)) text = QString::fromUtf8(text.data(), static_cast<int>(text.size())).toUtf8().toStdString();

  CsvTable table;
  auto buffer = std::make_shared<std::string>(std::move(text));
  // Cells are unquoted in place: what is written never overtakes what is read.
  char* const begin = buffer->data();
  char* const end = begin + buffer->size();
  // At most one cell per separator or line end, and one more: reserving that spares the growth.
  table.cells_.reserve(static_cast<std::size_t>(std::count_if(begin, end, [](char c) { return c == ',' || c == '\n'; })) + 1);
  // One start per line end, one for a last line without a line end, and one for the closing entry.
  table.row_starts_.reserve(static_cast<std::size_t>(std::count(begin, end, '\n')) + 2);
  char* p = begin;
  while (p < end) {
    table.row_starts_.push_back(table.cells_.size());
    const char* const line_start = p;
    bool row_done = false;
    while (!row_done) {
      char* const cell = p;
      char* w = p;
      bool quoted = false;
      while (p < end) {
        const char c = *p;
        if (quoted) {
          if (c == '"') {
            if (p + 1 < end && p[1] == '"') {
              *w++ = '"';
              p += 2;
            } else {
              quoted = false;
              ++p;
            }
            continue;
          }
          *w++ = c;
          ++p;
          continue;
        }
        // A quote may open anywhere in a cell, not just at its start: a"b,c"d gives the single
        // cell ab,cd.
        if (c == '"') {
          quoted = true;
          ++p;
          continue;
        }
        // A CR ends the cell only when LF follows; a lone CR stays in the cell as text.
        if (c == ',' || c == '\n' || (c == '\r' && p + 1 < end && p[1] == '\n')) break;
        // Until a quote has been dropped, `w` equals `p` and the byte is already in place.
        if (w != p) *w = c;
        ++w;
        ++p;
      }
      // `""` alone on a line moves `p` past the line start, so it counts as one empty cell and not
      // as a blank line.
      const bool blank_line = table.cells_.size() == table.row_starts_.back() && p == line_start && *p != ',';
      if (!blank_line) table.cells_.emplace_back(cell, static_cast<std::size_t>(w - cell));
      if (p >= end) {
        row_done = true;
      } else if (*p == ',') {
        ++p;
      } else {
        p += (*p == '\r') ? 2 : 1;
        row_done = true;
      }
    }
  }
  // The closing entry lets row() find the end of the last row. Empty text gets none, which keeps
  // the row count at 0.
  if (!table.row_starts_.empty()) table.row_starts_.push_back(table.cells_.size());
  table.buffer_ = std::move(buffer);
  return table;
}

CsvTable read_csv_file(const QString& path) {
  const QFileInfo info(path);
  const char* reason = nullptr;
  if (path.isEmpty()) {
    reason = "empty file path";
  } else if (!info.isAbsolute()) {
    reason = "file path is not absolute";
  } else if (info.isDir()) {
    reason = "file path is a folder";
  } else if (!info.exists()) {
    reason = "file does not exist";
  }
  QFile file(path);
  if (!reason && !file.open(QIODevice::ReadOnly)) reason = "file cannot be opened";
  if (reason) {
    qDebug() << "csv reader:" << reason << path;
    return {};
  }
  std::string text(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)), '\0');
  const qint64 got = file.read(text.data(), static_cast<qint64>(text.size()));
  // A failed read returns -1; clamped to 0, it gives empty text and so an empty table. A short
  // read drops the unused tail.
  text.resize(static_cast<std::size_t>(std::max<qint64>(got, 0)));
  return parse_csv(std::move(text));
}

void append_csv_cell(std::string& out, std::string_view cell) {
  bool plain = true;
  for (const char c : cell) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') {
      plain = false;
      break;
    }
  }
  if (plain) {
    out.append(cell);
    return;
  }
  out.push_back('"');
  for (const char c : cell) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

int column_index(CsvRow header, std::string_view name) {
  // The comparison is exact, byte by byte, and with duplicate names the leftmost column wins.
  const auto it = std::find(header.begin(), header.end(), name);
  return it == header.end() ? -1 : static_cast<int>(it - header.begin());
}

}  // namespace posemill
