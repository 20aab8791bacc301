// The 48-byte little-endian mark record, its encoding from camera POS rows and its decoding into
// POS export rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/flights/export_pos.h"
#include "config/image_position/pos_record.h"
#include "config/result.h"

namespace norva::handler::mark_file {

inline constexpr std::size_t kMrkRecordSize = 48;
inline constexpr std::uint8_t kMrkHead = 0x40;

struct MrkRecord {
  std::uint8_t head = kMrkHead;
  std::uint8_t lens = 0;
  std::uint16_t trigger = 0;
  double gps_seconds = 0;
  double x = 0;
  double y = 0;
  double z = 0;
  std::int16_t roll = 0;   // hundredths of a degree
  std::int16_t pitch = 0;
  std::int16_t yaw = 0;
  std::uint8_t rtk = 0;

  bool operator==(const MrkRecord&) const = default;
};

// Appends the record's 48 bytes (reserved bytes 0).
void pack_mrk_record(const MrkRecord& record, std::string& out);
// Reads 48 bytes.
MrkRecord unpack_mrk_record(const unsigned char* bytes);

// POS quality 16, 34, 50 to codes 1, 3, 4; anything else 0. And back: 1 and 2 to 16, 3 to 34,
// 4 to 50, anything else 0.
std::uint8_t rtk_code_of_quality(std::uint32_t quality);
std::uint32_t quality_of_rtk_code(std::uint8_t code);

// Appends one 48-byte record per row, in row order. A row's bad or missing date, group, angle or
// RTK state is logged and replaced (the fallback instant, given as Unix seconds, for the date;
// 3 for the group; 0 for the others); `offset` seconds are added to a row's own date-time,
// saturating at the ends of the GPS second range.
void encode_mrk_records(const std::vector<PosRecord>& rows, std::string& out, std::uint64_t offset,
                        std::int64_t fallback_unix_seconds);

// One record as a POS export row (the head byte is not checked here). Fails with
// "Mark方向格式错误" for a lens outside 1 to 5 and with
// "mrk文件时间错误,错误时间信息:1980-01-06 00:00:00" when its GPS time names no representable date.
Result<ExportPOS> decode_mrk_record(const MrkRecord& record);
// The same into a row the caller holds (every field set); the row is left unspecified on failure.
Result<void> decode_mrk_record_into(const MrkRecord& record, ExportPOS& row);

}  // namespace norva::handler::mark_file
