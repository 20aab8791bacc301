/*
 * Turns position CSV text into typed rows and logs each row that fails. What happens next depends
 * on the source: a POS file keeps an unreadable row in the failed row's place, since later pairing
 * counts positions, while the readers of text in memory share one template that drops it.
 */
#include "handler/read_photos/pos_file_readers.h"

#include <cerrno>
#include <fstream>

#include "config/csv/csv_record.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/lens_placement.h"
#include "handler/read_photos/unreadable_pos_row.h"

namespace norva::handler::read_photos {
namespace {

using logger::Level;
using logger::log_message;

template <typename R>
std::vector<R> read_text_rows(std::string_view text, csv::CsvRecordType<R> type) {
  std::vector<R> rows;
  csv::read_csv_text(text, type, [&](Result<R> row) {
    if (row.ok()) rows.push_back(std::move(row).value());
    else log_message(Level::error, "读取pos失败,报错信息" + row.error());
  });
  return rows;
}

}  // namespace

Result<std::vector<PosRecord>> read_pos_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // errno is passed on at once, before another call can overwrite it.
  if (!file) return csv::open_failure(errno);
  log_message(Level::info, "当前读取的pos文件为：" + path);
  std::vector<PosRecord> rows;
  csv::CsvReader reader(file);
  reader.end_open_quotes_at_line_end();  // a camera writes one shot a line
  csv::CsvRecordReader<PosRecord> records(reader, pos_record_csv());
  // The unreadable row is built from what records holds about the row just read, so it has to be
  // made before next() is called again.
  while (auto row = records.next()) {
    if (row->ok()) {
      rows.push_back(std::move(*row).value());
      continue;
    }
    log_message(Level::error, "读取pos文件`" + path + "`失败,报错信息：" + row->error());
    // Kept in its place, so that the rows after it still pair with their own photos.
    rows.push_back(unreadable_pos_row(records.row(), records.header(), records.failed_column()));
  }
  // Runs after the loop because a row's lens is worked out from its group, whose other rows may
  // stand further down.
  place_rows_by_group(rows);
  return rows;
}

std::vector<ExactPosRecord> read_exact_pos_records(std::string_view text) {
  return read_text_rows(text, exact_pos_record_csv());
}

std::vector<PosRecord> read_pos_records(std::string_view text) { return read_text_rows(text, pos_record_csv()); }

std::vector<LocalPosRecord> read_local_pos_records(std::string_view text) {
  return read_text_rows(text, local_pos_record_csv());
}

}  // namespace norva::handler::read_photos
