#include "handler/mark_file_parser/mrk_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "config/codec/codec.h"
#include "config/codec/failure.h"
#include "handler/file/text_files.h"
#include "handler/logger/logger.h"
#include "handler/mark_file_parser/mrk_record.h"
#include "handler/read_photos/pos_file_readers.h"

namespace norva::handler::mark_file {
namespace {

using logger::Level;
using logger::log_message;

std::string system_text(int error) { return codec::io_failure(error).text(); }

// Writes `bytes` to `target` through "<target>.part" in the same folder.
Result<void> write_whole_file(const std::filesystem::path& target, const std::string& bytes, bool& created) {
  std::filesystem::path temporary = target;
  temporary += ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  created = file != nullptr;
  if (file == nullptr) return Error{system_text(errno)};
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int error = written ? errno : write_error;
    std::remove(temporary.c_str());
    return Error{system_text(error)};
  }
  std::error_code renamed;
  std::filesystem::rename(temporary, target, renamed);
  if (renamed) {
    std::remove(temporary.c_str());
    return Error{system_text(renamed.value())};
  }
  return {};
}

}  // namespace

void write_mrk_files(std::uint64_t offset, const std::vector<MrkFlights>& flights, std::int64_t now_unix_seconds,
                     const PosFileReader& read_rows) {
  for (const MrkFlights& flight : flights) {
    auto rows = read_rows(flight.src);
    if (!rows) {
      log_message(Level::error, "读取pos文件失败,错误信息：" + rows.error());
      continue;
    }
    std::error_code ignored;
    std::filesystem::create_directories(flight.path, ignored);
    const std::filesystem::path target = std::filesystem::path(flight.path) / (std::to_string(now_unix_seconds) + ".mrk");
    std::string bytes;
    encode_mrk_records(*rows, bytes, offset, now_unix_seconds);
    bool created = false;
    if (auto written = write_whole_file(target, bytes, created); !written) {
      log_message(Level::error, (created ? "写入mrk文件失败,错误信息：" : "创建mrk文件失败,错误信息：") + written.error());
    }
  }
}

void create_mrk_file(std::uint64_t offset, std::vector<MrkFlights> flights) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
  std::thread([offset, flights = std::move(flights), now] {
    write_mrk_files(offset, flights, now, [](const std::string& path) { return read_photos::read_pos_file(path); });
  }).detach();
}

Result<std::vector<ExportPOS>> parse_mrk_bytes(const std::string& path, std::string_view bytes) {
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
      continue;
    }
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
  const std::size_t step = std::max<std::size_t>(1, rows_per_page);
  std::size_t start = 0;
  do {  // an empty file still gets its one (empty) page
    const auto first = rows->begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = rows->begin() + static_cast<std::ptrdiff_t>(std::min(total, start + step));
    send(head + codec::to_compact(std::vector<ExportPOS>(first, last)) + "}");
    start += step;
  } while (start < total);
  return total;
}

}  // namespace norva::handler::mark_file
