/*
 * Turns camera POS rows into mark files and mark files back into export rows. On the write side
 * create_mrk_file fixes the time and passes its work to write_mrk_files, which reads, encodes and
 * stores flight by flight and moves on after a failure. On the read side parse_mrk_bytes checks
 * and decodes the records, parse_mrk_file adds the file access, and send_mrk_file_pages cuts that
 * result into JSON pages.
 */
#include "handler/mark_file_parser/mrk_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "config/codec/codec.h"
#include "config/codec/failure.h"
#include "handler/file/text_files.h"
#include "handler/logger/logger.h"
#include "handler/mark_file_parser/mrk_record.h"
#include "handler/read_photos/pos_file_readers.h"
#include "platform/files/replace_file.h"

namespace norva::handler::mark_file {
namespace {

using logger::Level;
using logger::log_message;

std::string system_text(int error) { return codec::io_failure(error).text(); }

}  // namespace

void write_mrk_files(std::uint64_t offset, const std::vector<MrkFlights>& flights, std::int64_t now_unix_seconds,
                     const PosFileReader& read_rows) {
  for (const MrkFlights& flight : flights) {
    auto rows = read_rows(flight.src);
    if (!rows) {
      log_message(Level::error, "读取pos文件失败,错误信息：" + rows.error());
      continue;
    }
    // The error_code overload reports a failure here instead of throwing, which would end the loop
    // and lose the later flights. A folder that already exists is no error.
    std::error_code folder_error;
    std::filesystem::create_directories(flight.path, folder_error);
    if (folder_error) {
      log_message(Level::error, "创建mrk文件失败,错误信息：" + system_text(folder_error.value()));
      continue;
    }
    // The name depends on the time alone, so of two flights with the same path in one call the
    // later file replaces the earlier.
    const std::filesystem::path target = std::filesystem::path(flight.path) / (std::to_string(now_unix_seconds) + ".mrk");
    // A row that did not read has no position or time to give.
    std::erase_if(*rows, [](const PosRecord& row) { return row.unreadable.has_value(); });
    std::string bytes;
    encode_mrk_records(*rows, bytes, offset, now_unix_seconds);
    // Written under a temporary name and renamed into place: whatever step fails, no mark file was made.
    if (auto written = platform::replace_file(target, bytes); !written) {
      log_message(Level::error, "创建mrk文件失败,错误信息：" + written.error());
    }
  }
}

void create_mrk_file(const runtime::AppHandle& app, std::uint64_t offset, std::vector<MrkFlights> flights) {
  // Read before the work is queued, so waiting in the pool does not change the file name or the
  // fallback time.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
  // The job may run after create_mrk_file has returned, so it owns its copy of the flights and
  // holds no reference to the arguments.
  auto write = [offset, flights = std::move(flights), now] {
    write_mrk_files(offset, flights, now, [](const std::string& path) { return read_photos::read_pos_file(path); });
  };
  // On the program's blocking pool: quitting lets a running write end and drops one not started.
  if (app.runtime) app.runtime->post_blocking(std::move(write));
  else write();
}

Result<std::vector<ExportPOS>> parse_mrk_bytes(const std::string& path, std::string_view bytes) {
  // Checked before any record is unpacked, since unpacking reads a full 48 bytes: 96 bytes give
  // two records, 49 would leave one stray byte.
  if (bytes.size() % kMrkRecordSize != 0) {
    const std::string message = "Mark文件(" + path + ")长度不是48的整数倍";
    log_message(Level::error, message);
    return Error{message};
  }
  std::vector<ExportPOS> rows;
  rows.reserve(bytes.size() / kMrkRecordSize);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 0; at < bytes.size(); at += kMrkRecordSize) {
    const MrkRecord record = unpack_mrk_record(data + at);
    if (record.head != kMrkHead) {
      log_message(Level::error, "mrk文件帧头错误,错误帧头信息:" + std::to_string(record.head));
      // Skipped before a row is appended, so a bad head leaves no blank row behind.
      continue;
    }
    // Decodes straight into the new last element. On failure that row may be half filled, but the
    // whole vector is dropped with it.
    if (auto decoded = decode_mrk_record_into(record, rows.emplace_back()); !decoded) {
      const std::string message = "解析mrk文件为pos失败,报错信息" + decoded.error();
      log_message(Level::error, message);
      return Error{message};
    }
  }
  return rows;
}

Result<std::vector<ExportPOS>> parse_mrk_file(const std::string& path) {
  auto bytes = file::read_whole_file(path);
  if (!bytes) return Error{bytes.error()};
  auto rows = parse_mrk_bytes(path, *bytes);
  if (!rows) return Error{"asset not found: " + rows.error()};
  return rows;
}

Result<std::size_t> send_mrk_file_pages(const std::string& path, std::size_t rows_per_page,
                                        const std::function<void(std::string page_json)>& send) {
  auto rows = parse_mrk_file(path);
  if (!rows) return Error{rows.error()};
  const std::size_t total = rows->size();
  const std::string head = "{\"total\":" + std::to_string(total) + ",\"rows\":";
  // A page size of 0 would never advance start and the loop would not end, so it counts as 1.
  const std::size_t step = std::max<std::size_t>(1, rows_per_page);
  std::size_t start = 0;
  do {  // an empty file still gets its one (empty) page
    const auto first = rows->begin() + static_cast<std::ptrdiff_t>(start);
    // The last page may be short: 5 rows in steps of 2 give the ranges 0-2, 2-4 and 4-5, end
    // excluded.
    const auto last = rows->begin() + static_cast<std::ptrdiff_t>(std::min(total, start + step));
    send(head + codec::to_compact(std::vector<ExportPOS>(first, last)) + "}");
    start += step;
  } while (start < total);
  return total;
}

}  // namespace norva::handler::mark_file
