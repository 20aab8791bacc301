// Any bytes as a mark file: rows or one of the failure texts, never a crash. The first byte picks
// whether the record decoder alone or the whole parse runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "handler/mark_file_parser/mrk_files.h"
#include "handler/mark_file_parser/mrk_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norva::handler::mark_file;
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    if (bytes.size() >= kMrkRecordSize) {
      auto row = decode_mrk_record(unpack_mrk_record(reinterpret_cast<const unsigned char*>(bytes.data())));
      if (!row.ok() && row.error() != "Mark方向格式错误" &&
          row.error() != "mrk文件时间错误,错误时间信息:1980-01-06 00:00:00") {
        std::abort();
      }
    }
    return 0;
  }
  auto rows = parse_mrk_bytes("f.mrk", bytes);
  if (rows.ok()) {
    if (rows->size() > bytes.size() / kMrkRecordSize) std::abort();
  } else if (rows.error().rfind("解析mrk文件为pos失败,报错信息", 0) != 0 && rows.error() != "Mark文件(f.mrk)长度不是48的整数倍") {
    std::abort();
  }
  return 0;
}
