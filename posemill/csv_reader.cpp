#include "posemill/csv_reader.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace posemill {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_utf8(std::string_view text) {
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
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += extra + 1;
  }
  return true;
}

}  // namespace

CsvTable parse_csv(std::string_view text) {
  CsvTable table;
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());

  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    CsvRow row;
    const char* line_start = p;
    bool row_done = false;
    while (!row_done) {
      std::string cell;
      bool quoted = false;
      while (p < end) {
        const char c = *p;
        if (quoted) {
          if (c == '"') {
            if (p + 1 < end && p[1] == '"') {
              cell.push_back('"');
              p += 2;
              continue;
            }
            quoted = false;
            ++p;
            continue;
          }
          cell.push_back(c);
          ++p;
          continue;
        }
        if (c == '"') {
          quoted = true;
          ++p;
          continue;
        }
        if (c == ',' || c == '\n' || (c == '\r' && p + 1 < end && p[1] == '\n')) break;
        // Plain run of bytes up to the next special character.
        const char* run = p;
        while (p < end && *p != '"' && *p != ',' && *p != '\n' && *p != '\r') ++p;
        if (p == run) {
          cell.push_back(c);  // a lone CR
          ++p;
        } else {
          cell.append(run, p);
        }
      }
      const bool blank_line = row.empty() && p == line_start && *p != ',';
      if (!blank_line) row.push_back(std::move(cell));
      if (p >= end) {
        row_done = true;
      } else if (*p == ',') {
        ++p;
      } else {
        p += (*p == '\r') ? 2 : 1;
        row_done = true;
      }
    }
    table.rows.push_back(std::move(row));
  }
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
  QByteArray bytes = file.readAll();
  if (!is_utf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    bytes = QString::fromUtf8(bytes).toUtf8();
  }
  return parse_csv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void append_csv_cell(std::string& out, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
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

}  // namespace posemill
