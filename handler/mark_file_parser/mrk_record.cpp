/*
 * Converts between camera POS rows, the MrkRecord struct and its 48 bytes. Encoding turns a row's
 * local time into GPS seconds, its position into Earth-centred coordinates and its angles into
 * hundredths of a degree, replaces values it cannot use, and packs the result. Decoding reverses
 * these steps but gives the time in UTC, and it fails on a bad lens or time instead of replacing
 * it. The byte helpers at the top are shared by packing and unpacking, whose field offsets must
 * stay in step.
 */
#include "handler/mark_file_parser/mrk_record.h"

#include <bit>
#include <cmath>
#include <limits>

#include "handler/logger/logger.h"
#include "handler/mark_file_parser/geodesy.h"
#include "handler/mark_file_parser/gps_time.h"
#include "handler/mark_file_parser/number_text.h"

namespace norva::handler::mark_file {
namespace {

using logger::Level;
using logger::log_message;

// Low byte first, by shifts, so the file's byte order does not depend on the machine's.
void put_u16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

void put_u64(std::string& out, std::uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) out += static_cast<char>((value >> shift) & 0xff);
}

void put_f64(std::string& out, double value) { put_u64(out, std::bit_cast<std::uint64_t>(value)); }

std::uint16_t get_u16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

double get_f64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  // Starts at the highest byte, the last one stored, and shifts it up as the lower ones follow.
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return std::bit_cast<double>(value);
}

// Keeps empty parts: "2024..1" gives three, the middle one empty, and an empty text gives one. The
// views point into the given text, which must outlive them.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::int64_t saturating_add(std::int64_t base, std::uint64_t offset) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (base >= 0 && offset > static_cast<std::uint64_t>(kMax - base)) return kMax;
  // The room above a negative base is kMax - base, which would overflow as a signed value.
  // Negating base + 1 also works for the smallest integer; for base -1 the room is kMax + 0 + 1.
  if (base < 0 && offset > static_cast<std::uint64_t>(kMax) + static_cast<std::uint64_t>(-(base + 1)) + 1) return kMax;
  // Added as unsigned, because an offset above kMax has no signed form; the checks above ensure
  // that the sum fits.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(base) + offset);
}

// GPS seconds of the row's local date-time plus the offset, or of the fallback instant.
double gps_seconds_of(const PosRecord& row, std::uint64_t offset, std::int64_t fallback_unix_seconds) {
  // A missing date reads as 1980.1.6 and a missing time as midnight, both local, so such a row
  // does not go to the fallback just for lacking them. Parts after the third are ignored.
  const std::vector<std::string_view> date = split_dots(row.date ? std::string_view(*row.date) : "1980.1.6");
  const std::vector<std::string_view> time = split_dots(row.time ? std::string_view(*row.time) : "0.0.0.0");
  if (date.size() >= 3 && time.size() >= 3) {
    // An unreadable part becomes 0. For a month or day that names no real date and leads to the
    // fallback, while an hour, minute or second of 0 is valid and is used.
    auto date_part = [&](std::size_t i) { return read_unsigned(date[i], 0xffff).value_or(0); };
    auto time_part = [&](std::size_t i) {
      return static_cast<unsigned>(read_unsigned(time[i], 0xffffffffu).value_or(0));
    };
    const CivilDateTime when{static_cast<std::int64_t>(date_part(0)),
                             static_cast<unsigned>(date_part(1)),
                             static_cast<unsigned>(date_part(2)),
                             time_part(0),
                             time_part(1),
                             time_part(2)};
    if (const auto unix_seconds = local_to_unix_once(when)) {
      // For example, 2024-05-01 10:00:00 at UTC+8 is Unix 1714528800, less 315964800 gives
      // 1398564000, plus the offset. No leap seconds are added.
      return static_cast<double>(saturating_add(*unix_seconds - kGpsEpochUnix, offset));
    }
  }
  log_message(Level::error, "pos时间格式错误,错误pos信息:" + debug_text(row.date));
  // The offset is not applied to the fallback instant.
  return static_cast<double>(fallback_unix_seconds - kGpsEpochUnix);
}

// Hundredths of a degree cut toward zero. An angle the 16-bit field cannot hold is the same
// direction some whole turns away: it is brought into [-180°, 180°) (359.46° is stored as -0.54°),
// never clamped; angles that fit keep their value. Infinities stay limited, not-a-number gives 0.
std::int16_t angle_hundredths(double degrees) {
  if (!std::isfinite(degrees)) return saturating_i16(degrees * 100.0);
  const double hundredths = std::trunc(degrees * 100.0);
  // The test is whether the field can hold the value, not whether it lies within half a turn: 300°
  // is stored as 30000.
  if (hundredths >= -32768.0 && hundredths <= 32767.0) return static_cast<std::int16_t>(hundredths);
  constexpr double kTurn = 36000.0;
  double turned = std::fmod(hundredths, kTurn);  // exact, within one turn, with the sign of the angle
  // 350° is 35000 and becomes -1000 (-10°); -350° becomes 1000; 400° was already cut to 4000 by
  // fmod.
  if (turned >= kTurn / 2) turned -= kTurn;
  else if (turned < -kTurn / 2) turned += kTurn;
  return static_cast<std::int16_t>(turned);
}

// The name goes into the log text for a missing angle, which gives 0; an angle that read_decimal
// cannot read gives 0 as well.
std::int16_t hundredths_of(const std::optional<std::string>& angle, const char* name) {
  if (!angle) {
    log_message(Level::error, std::string("pos的") + name + "角度错误,错误pos信息:None");
    return 0;
  }
  const std::optional<double> degrees = read_decimal(*angle);
  return degrees ? angle_hundredths(*degrees) : 0;
}

}  // namespace

// Offsets: head 0, lens 1, trigger 2, GPS seconds 4, x 12, y 20, z 28, roll 36, pitch 38, yaw 40,
// a zero byte 42, RTK code 43, four zero bytes 44 to 47. The order of these lines is the file
// format, and unpack_mrk_record reads by the same offsets.
void pack_mrk_record(const MrkRecord& record, std::string& out) {
  out += static_cast<char>(record.head);
  out += static_cast<char>(record.lens);
  put_u16(out, record.trigger);
  put_f64(out, record.gps_seconds);
  put_f64(out, record.x);
  put_f64(out, record.y);
  put_f64(out, record.z);
  // The cast keeps the bits of a negative angle: -4500 is written as 61036 and cast back to -4500
  // when read.
  put_u16(out, static_cast<std::uint16_t>(record.roll));
  put_u16(out, static_cast<std::uint16_t>(record.pitch));
  put_u16(out, static_cast<std::uint16_t>(record.yaw));
  out += '\0';
  out += static_cast<char>(record.rtk);
  out.append(4, '\0');
}

// The caller must supply 48 readable bytes. Neither the head nor the reserved bytes are checked
// here.
MrkRecord unpack_mrk_record(const unsigned char* bytes) {
  MrkRecord record;
  record.head = bytes[0];
  record.lens = bytes[1];
  record.trigger = get_u16(bytes + 2);
  record.gps_seconds = get_f64(bytes + 4);
  record.x = get_f64(bytes + 12);
  record.y = get_f64(bytes + 20);
  record.z = get_f64(bytes + 28);
  record.roll = static_cast<std::int16_t>(get_u16(bytes + 36));
  record.pitch = static_cast<std::int16_t>(get_u16(bytes + 38));
  record.yaw = static_cast<std::int16_t>(get_u16(bytes + 40));
  record.rtk = bytes[43];
  return record;
}

std::uint8_t rtk_code_of_quality(std::uint32_t quality) {
  switch (quality) {
    case 16: return 1;
    case 34: return 3;
    case 50: return 4;
    default: return 0;
  }
}

std::uint32_t quality_of_rtk_code(std::uint8_t code) {
  switch (code) {
    case 1:
    // Code 2 is accepted when reading but not written by rtk_code_of_quality, so 2 read as quality
    // 16 would be written again as 1.
    case 2: return 16;
    case 3: return 34;
    case 4: return 50;
    default: return 0;
  }
}

void encode_mrk_records(const std::vector<PosRecord>& rows, std::string& out, std::uint64_t offset,
                        std::int64_t fallback_unix_seconds) {
  constexpr double kRadiansPerDegree = 0.017453292519943295;
  out.reserve(out.size() + rows.size() * kMrkRecordSize);
  for (const PosRecord& row : rows) {
    MrkRecord record;
    record.lens = static_cast<std::uint8_t>(row.camera);
    record.trigger = static_cast<std::uint16_t>(read_unsigned(row.group, 0xffff).value_or(3));
    record.gps_seconds = gps_seconds_of(row, offset, fallback_unix_seconds);
    // The conversion takes radians and metres; a missing latitude, longitude or height counts as
    // 0.
    const Ecef position = geodetic_to_ecef(row.lat.value_or(0) * kRadiansPerDegree,
                                           row.lon.value_or(0) * kRadiansPerDegree, row.abs_alt.value_or(0), wgs84());
    record.x = position.x;
    record.y = position.y;
    record.z = position.z;
    record.roll = hundredths_of(row.roll, "roll");
    record.pitch = hundredths_of(row.pitch, "pitch");
    record.yaw = hundredths_of(row.yaw, "yaw");
    if (row.q) {
      // Without a quality the record keeps its default code 0, the same as for an unknown quality.
      record.rtk = rtk_code_of_quality(*row.q);
    } else {
      log_message(Level::error, "posRTK状态错误,错误pos信息:None");
    }
    pack_mrk_record(record, out);
  }
}

Result<void> decode_mrk_record_into(const MrkRecord& record, ExportPOS& row) {
  if (record.lens < 1 || record.lens > 5) {
    log_message(Level::error, "Mark方向格式错误");
    return Error{"Mark方向格式错误"};
  }
  // A file can hold any double here, and a plain cast of one outside the integer range is
  // undefined, so it is limited first; the date check then rejects the extremes.
  auto texts = utc_texts_of_gps_seconds(saturating_i64(record.gps_seconds));
  if (!texts) {
    const std::string message = "mrk文件时间错误,错误时间信息:1980-01-06 00:00:00";
    log_message(Level::error, message);
    return Error{message};
  }
  const Geodetic position = ecef_to_lat_lon_alt(Ecef{record.x, record.y, record.z});
  // Each trigger owns five consecutive ids, one per lens: trigger 1 has 1 to 5, trigger 2 has 6 to
  // 10. The cast wraps the result to 16 bits, so trigger 0 with lens 1 gives 65532.
  row.Id = std::to_string(static_cast<std::uint16_t>(record.trigger * 5u + record.lens - 5u));
  row.Camera = record.lens;
  row.Group = std::to_string(record.trigger);
  row.Lat = position.lat;
  row.Lon = position.lon;
  row.AbsAlt = position.height;
  // The record holds no relative height, and a reused row could still carry an old one.
  row.RltAlt.reset();
  row.Pitch = record.pitch / 100.0;
  row.Roll = record.roll / 100.0;
  row.Yaw = record.yaw / 100.0;
  row.Q = quality_of_rtk_code(record.rtk);
  row.Date = std::move(texts->date);
  row.Time = std::move(texts->time);
  return {};
}

Result<ExportPOS> decode_mrk_record(const MrkRecord& record) {
  ExportPOS row;
  if (auto decoded = decode_mrk_record_into(record, row); !decoded) return Error{decoded.error()};
  return row;
}

}  // namespace norva::handler::mark_file
