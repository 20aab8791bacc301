/*
 * Checks how POS rows are packed into 48-byte mark records and how such records are turned back
 * into rows. The encoding tests mostly start from full_row, change the field under test and send
 * the row through encode_one, which packs it and unpacks it again so that plain record fields can
 * be compared. The tables pin the fallback for unreadable input as firmly as the good values.
 * Encoding reads a row's time in the process's time zone, so the tests that compare its GPS
 * seconds call use_time_zone first.
 */
#include "handler/mark_file_parser/mrk_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "handler/mark_file_parser/geodesy.h"
#include "handler/mark_file_parser/gps_time.h"
#include "handler/mark_file_parser/log_capture_test.h"
#include "handler/mark_file_parser/number_text.h"

namespace norva::handler::mark_file {
namespace {

// The writer's instant, handed to the encoder for rows whose own time can't be used.
constexpr std::int64_t kFallbackUnix = 1700000000;  // 2023-11-14 22:13:20 UTC
// The same instant counted from the GPS epoch, which is what a record stores: 1700000000 -
// 315964800 = 1384035200.
constexpr double kFallbackGps = static_cast<double>(kFallbackUnix - kGpsEpochUnix);

// A row whose texts and numbers can all be encoded, so a test that spoils one field sees the
// effect of that field alone.
PosRecord full_row() {
  PosRecord row;
  row.camera = CameraNumber::kDown;
  row.group = "12";
  row.date = "2024.05.01";
  row.time = "10.00.00";
  row.lat = 30;
  row.lon = 120;
  row.abs_alt = 50;
  row.roll = "1.5";
  row.pitch = "-90";
  row.yaw = "179.99";
  row.q = 50;
  return row;
}

// The size check is EXPECT rather than ASSERT because ASSERT macros need a function that returns
// void.
MrkRecord encode_one(const PosRecord& row, std::uint64_t offset = 0) {
  std::string bytes;
  encode_mrk_records({row}, bytes, offset, kFallbackUnix);
  EXPECT_EQ(bytes.size(), kMrkRecordSize);
  return unpack_mrk_record(reinterpret_cast<const unsigned char*>(bytes.data()));
}

using MrkRecordTest = LogCaptureTest;

// Pins the byte layout itself, which a round trip can't do: packing and unpacking could share a
// wrong offset and still agree. Fields with two different bytes, such as 0x0102, show the byte
// order.
TEST_F(MrkRecordTest, PacksLittleEndianAtTheFixedOffsets) {
  MrkRecord record;
  record.lens = 4;
  record.trigger = 0x0102;
  record.gps_seconds = 1.0;  // 0x3FF0000000000000
  record.x = -2.0;           // 0xC000000000000000
  record.roll = -2;          // 0xFFFE
  record.pitch = 0x0304;
  record.yaw = 0x7fff;
  record.rtk = 3;
  std::string bytes;
  pack_mrk_record(record, bytes);
  ASSERT_EQ(bytes.size(), 48u);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
  EXPECT_EQ(byte(0), 0x40u);
  EXPECT_EQ(byte(1), 4u);
  EXPECT_EQ(byte(2), 0x02u);
  EXPECT_EQ(byte(3), 0x01u);
  // gps_seconds fills bytes 4 to 11. Little-endian order puts the top bytes of 0x3FF0000000000000
  // last, so 0xf0 is at 10 and 0x3f at 11. In the same way x ends at 19 with 0xc0.
  EXPECT_EQ(byte(10), 0xf0u);
  EXPECT_EQ(byte(11), 0x3fu);
  EXPECT_EQ(byte(19), 0xc0u);
  EXPECT_EQ(byte(36), 0xfeu);
  EXPECT_EQ(byte(37), 0xffu);
  EXPECT_EQ(byte(38), 0x04u);
  EXPECT_EQ(byte(39), 0x03u);
  EXPECT_EQ(byte(41), 0x7fu);
  EXPECT_EQ(byte(42), 0u);
  EXPECT_EQ(byte(43), 3u);
  for (std::size_t i = 44; i < 48; ++i) EXPECT_EQ(byte(i), 0u);
  EXPECT_EQ(unpack_mrk_record(reinterpret_cast<const unsigned char*>(bytes.data())), record);
}

// A usable group is an optional single "+" and digits up to 65535, the most the 16-bit field
// holds; leading zeros do no harm. Other texts give 3, so a record with trigger 3 may come from
// group "3" or from an unreadable one.
TEST_F(MrkRecordTest, GroupTextsGiveTheTriggerNumberOrThree) {
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"12", 12}, {"+12", 12}, {"0", 0}, {"00065535", 65535}, {"12a", 3}, {"", 3},
      {"-1", 3},  {"70000", 3}, {"65536", 3}, {"+", 3}, {" 1", 3}, {"1.0", 3}, {"++1", 3}};
  for (const auto& [group, trigger] : cases) {
    PosRecord row = full_row();
    row.group = group;
    EXPECT_EQ(encode_one(row).trigger, trigger) << '"' << group << '"';
  }
}

// Angles are stored as hundredths of a degree in 16 bits. A finite value that fits is cut and
// kept, even past half a turn: "327.67" stays 32767. One that doesn't fit is moved by whole turns
// of 36000 into -18000 up to, but not including, 18000: "359.46" is 35946 - 36000 = -54, and both
// "540" and "-540" end at -18000. Infinities have no such remainder and go to the ends of the
// field.
TEST_F(MrkRecordTest, AngleTextsGiveHundredthsCutTowardZero) {
  const std::pair<std::optional<std::string>, std::int16_t> cases[] = {
      {"12.345", 1234}, {"-12.349", -1234}, {"abc", 0},
      // Beyond the field: whole turns away, never clamped.
      {"359.46", -54}, {"-359.46", 54}, {"400", 4000}, {"-400", -4000}, {"327.68", -3232},
      {"-327.69", 3231}, {"720.5", 50}, {"540", -18000}, {"-540", -18000}, {"36000.01", 1},
      // Inside the field: as they are, up to its ends.
      {"327.67", 32767}, {"-327.68", -32768}, {"327.679", 32767}, {"180", 18000}, {"-180", -18000},
      {"+1.5", 150},    {".5", 50},         {"5.", 500},    {"1e2", 10000},   {"inf", 32767},
      {"-Infinity", -32768}, {"NaN", 0},   {"nan(1)", 0},  {"1e", 0},        {" 1", 0},
      {"", 0},          {"1e400", 32767},   {std::nullopt, 0}};
  for (const auto& [text, hundredths] : cases) {
    PosRecord row = full_row();
    // The same text goes into all three angles, since each must follow the same rule.
    row.roll = text;
    row.pitch = text;
    row.yaw = text;
    const MrkRecord record = encode_one(row);
    EXPECT_EQ(record.roll, hundredths) << text.value_or("<none>");
    EXPECT_EQ(record.pitch, hundredths) << text.value_or("<none>");
    EXPECT_EQ(record.yaw, hundredths) << text.value_or("<none>");
  }
  // Only a missing angle is logged, each by its name.
  const std::string log = log_text();
  for (const char* line : {"pos的roll角度错误,错误pos信息:None", "pos的pitch角度错误,错误pos信息:None",
                           "pos的yaw角度错误,错误pos信息:None"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // Searches on from just past the first hit: the one row without a roll gives one line, and
  // unreadable texts such as "abc" give none.
  EXPECT_EQ(log.find("pos的roll角度错误", log.find("pos的roll角度错误") + 1), std::string::npos);
}

// The mapping isn't symmetric. Writing gives 1, 3 or 4 for the qualities 16, 34 and 50, and 0 for
// the others here. Reading takes both 1 and 2 back to 16, so code 2 turns into 1 when such a row
// is written again.
TEST_F(MrkRecordTest, RtkStateBothWays) {
  const std::pair<std::optional<std::uint32_t>, std::uint8_t> written[] = {
      {16, 1}, {34, 3}, {50, 4}, {0, 0}, {48, 0}, {1, 0}, {std::nullopt, 0}};
  for (const auto& [quality, code] : written) {
    PosRecord row = full_row();
    row.q = quality;
    EXPECT_EQ(encode_one(row).rtk, code);
  }
  EXPECT_NE(log_text().find("posRTK状态错误,错误pos信息:None"), std::string::npos);
  const std::pair<std::uint8_t, std::uint32_t> read[] = {{1, 16}, {2, 16}, {3, 34}, {4, 50}, {0, 0}, {5, 0}, {7, 0}, {255, 0}};
  for (const auto& [code, quality] : read) EXPECT_EQ(quality_of_rtk_code(code), quality) << int(code);
}

// Shanghai is eight hours ahead of UTC, so 10.00.00 is 02:00 UTC: 1714528800 - 315964800 =
// 1398564000. The offset is added to a row's own time, but not to the fallback instant, as the
// rows with offset 18 show. A missing date and time stand for the start of 1980-01-06 local time,
// hence -28800, and aren't logged.
TEST_F(MrkRecordTest, GpsSecondsOfLocalRowTimesInShanghai) {
  use_time_zone("Asia/Shanghai");
  struct Case {
    std::optional<std::string> date, time;
    std::uint64_t offset;
    double gps_seconds;
    bool logged;
  };
  const Case cases[] = {
      {"2024.05.01", "10.00.00", 0, 1398564000, false},
      {"2024.05.01", "10.00.00", 18, 1398564018, false},
      {"2024.5.1", "10.0.0.999", 0, 1398564000, false},  // further parts ignored
      {std::nullopt, std::nullopt, 0, -28800, false},    // 1980-01-06 00:00:00 local
      {std::nullopt, std::nullopt, 7, -28793, false},
      {"2024.13.01", "10.00.00", 18, kFallbackGps, true},
      {"2024.05", "10.00.00", 18, kFallbackGps, true},
      {"2024.05.01", "10.00", 0, kFallbackGps, true},
      {"2023.02.29", "10.00.00", 0, kFallbackGps, true},
      {"2024.02.29", "24.00.00", 0, kFallbackGps, true},
      {"2024.02.29", "23.60.00", 0, kFallbackGps, true},
      {"2024.02.29", "23.59.60", 0, kFallbackGps, true},
      {"2024.x.01", "10.00.00", 0, kFallbackGps, true},  // an unreadable part is 0: month 0
  };
  for (const Case& c : cases) {
    PosRecord row = full_row();
    row.date = c.date;
    row.time = c.time;
    EXPECT_EQ(encode_one(row, c.offset).gps_seconds, c.gps_seconds) << c.date.value_or("<none>");
  }
  const std::string log = log_text();
  EXPECT_NE(log.find("pos时间格式错误,错误pos信息:Some(\"2024.13.01\")"), std::string::npos) << log;
  // A missing date is a normal case with a default, so it must not appear among the format errors.
  EXPECT_EQ(log.find("pos时间格式错误,错误pos信息:None"), std::string::npos);
}

// Where the clocks change, a local time that does not exist or exists twice takes the writer's
// instant; the hours on both sides convert with their own offset.
TEST_F(MrkRecordTest, GpsSecondsAcrossDaylightSavingInBerlin) {
  use_time_zone("Europe/Berlin");
  const std::tuple<const char*, const char*, double> cases[] = {
      {"2024.01.15", "12.00.00", 1389351600},  // CET
      {"2024.07.01", "12.00.00", 1403863200},  // CEST
      {"2024.03.31", "02.30.00", kFallbackGps},  // skipped
      {"2024.03.31", "03.30.00", 1395883800},
      {"2024.10.27", "02.30.00", kFallbackGps},  // repeated
      {"2024.10.27", "03.30.00", 1414031400},
  };
  for (const auto& [date, time, gps] : cases) {
    PosRecord row = full_row();
    row.date = date;
    row.time = time;
    EXPECT_EQ(encode_one(row).gps_seconds, gps) << date << " " << time;
  }
}

// Both offsets lie above the signed 64-bit range. The sum has to stop at the largest signed value
// instead of wrapping to a negative time. That value, 2^63 - 1, has no exact double and rounds to
// 2^63, which is the number expected here.
TEST_F(MrkRecordTest, HugeOffsetsSaturateAndStillGiveOneRecordEach) {
  use_time_zone("UTC");
  const std::uint64_t offsets[] = {std::numeric_limits<std::uint64_t>::max(), 9'223'372'036'854'776'000ull};
  for (const std::uint64_t offset : offsets) {
    std::string bytes;
    encode_mrk_records({full_row(), full_row()}, bytes, offset, kFallbackUnix);
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(unpack_mrk_record(reinterpret_cast<const unsigned char*>(bytes.data())).gps_seconds, 0x1p63);
  }
}

// With nothing but a camera, the position is latitude, longitude and height 0. That point lies on
// the equator at the prime meridian, so x is the equatorial radius 6378137 and y and z are 0. UTC
// makes the default time exactly 0.
TEST_F(MrkRecordTest, EmptyRowGivesFortyEightBytesOfDefaults) {
  use_time_zone("UTC");
  PosRecord row;
  row.camera = CameraNumber::kFront;
  const MrkRecord record = encode_one(row);
  EXPECT_EQ(record.head, kMrkHead);
  EXPECT_EQ(record.lens, 1);
  EXPECT_EQ(record.trigger, 3);
  EXPECT_EQ(record.gps_seconds, 0);
  EXPECT_EQ(record.x, 6378137.0);
  EXPECT_EQ(record.y, 0);
  EXPECT_EQ(record.z, 0);
  EXPECT_EQ(record.roll, 0);
  EXPECT_EQ(record.rtk, 0);
}

// The p_ fields get values far from the raw ones, so using even one of them would move the point
// that is converted back.
TEST_F(MrkRecordTest, PositionUsesTheRawFieldsNotTheCorrectedOnes) {
  PosRecord row = full_row();
  row.p_lat = 10;
  row.p_lon = 10;
  row.p_abs_alt = 10;
  const MrkRecord record = encode_one(row);
  const Geodetic back = ecef_to_lat_lon_alt(Ecef{record.x, record.y, record.z});
  EXPECT_EQ(back.lat, 30);
  EXPECT_EQ(back.lon, 120);
  EXPECT_EQ(back.height, 50);
}

// The expected texts show what decoding drops or leaves open: the 0.75 second is cut, relative
// altitude has no value, and the time is the UTC hour, 02.00.00, not the local 10.00.00 from which
// this instant was encoded above.
TEST_F(MrkRecordTest, DecodedRowFields) {
  MrkRecord record;
  record.lens = 3;
  record.trigger = 2;
  record.gps_seconds = 1398564000.75;
  // geodetic_to_ecef takes radians, hence the factor pi / 180, while a decoded row holds degrees.
  const Ecef p = geodetic_to_ecef(30 * 0.017453292519943295, 120 * 0.017453292519943295, 50, wgs84());
  record.x = p.x;
  record.y = p.y;
  record.z = p.z;
  record.roll = -1234;
  record.pitch = -9000;
  record.yaw = 17999;
  record.rtk = 2;
  auto row = decode_mrk_record(record);
  ASSERT_TRUE(row.ok()) << row.error();
  EXPECT_EQ(row->Id, "8");
  EXPECT_EQ(row->Camera, 3u);
  EXPECT_EQ(row->Group, "2");
  EXPECT_EQ(row->Lat, 30);
  EXPECT_EQ(row->Lon, 120);
  EXPECT_EQ(row->AbsAlt, 50);
  EXPECT_FALSE(row->RltAlt);
  EXPECT_EQ(row->Roll, -12.34);
  EXPECT_EQ(row->Pitch, -90);
  EXPECT_EQ(row->Yaw, 179.99);
  EXPECT_EQ(row->Q, 16u);
  EXPECT_EQ(row->Date, "2024.05.01");
  EXPECT_EQ(row->Time, "02.00.00");
}

// The id is trigger * 5 + lens - 5, kept to 16 bits. Lens 3 with trigger 13108 gives 65540 - 2 =
// 65538, which wraps to 2; lens 1 with trigger 0 gives -4, which wraps to 65532.
TEST_F(MrkRecordTest, IdWrapsInSixteenBits) {
  const std::tuple<std::uint8_t, std::uint16_t, const char*> cases[] = {
      {1, 0, "65532"}, {5, 0, "0"}, {2, 3, "12"}, {5, 65535, "65531"}, {1, 13107, "65531"}, {3, 13108, "2"}};
  for (const auto& [lens, trigger, id] : cases) {
    MrkRecord record;
    record.lens = lens;
    record.trigger = trigger;
    auto row = decode_mrk_record(record);
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(row->Id, id) << int(lens) << " " << trigger;
  }
}

// The dates accepted run from year -262144 to 262143. Each limit is tested with the last second
// that works and the next one, which must be refused. Years above 9999 carry a plus sign and years
// below zero a minus sign. Not-a-number counts as 0, the epoch.
TEST_F(MrkRecordTest, GpsTimesAtTheEdgesOfTheDateRange) {
  struct Case {
    double gps_seconds;
    const char* date;  // nullptr: refused
    const char* time;
  };
  const Case cases[] = {
      {0, "1980.01.06", "00.00.00"},
      {-0.9, "1980.01.06", "00.00.00"},   // cut toward zero
      {-1, "1980.01.05", "23.59.59"},
      {NAN, "1980.01.06", "00.00.00"},
      {-315964800.0 - 62167219200.0, "0000.01.01", "00.00.00"},
      {-315964800.0 - 62167219201.0, "-0001.12.31", "23.59.59"},
      {253402300800.0 - 315964800.0, "+10000.01.01", "00.00.00"},
      {8210298412799.0 - 315964800.0, "+262143.12.31", "23.59.59"},
      {8210298412800.0 - 315964800.0, nullptr, nullptr},
      {-8334632851200.0 - 315964800.0, "-262144.01.01", "00.00.00"},
      {-8334632851201.0 - 315964800.0, nullptr, nullptr},
      {9223372036854775.0, nullptr, nullptr},
      {1e300, nullptr, nullptr},
      {-INFINITY, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    MrkRecord record;
    record.lens = 1;
    record.gps_seconds = c.gps_seconds;
    auto row = decode_mrk_record(record);
    if (c.date == nullptr) {
      ASSERT_FALSE(row.ok()) << c.gps_seconds;
      // The error names the epoch, not the time that failed, so the text is the same for each
      // refused value.
      EXPECT_EQ(row.error(), "mrk文件时间错误,错误时间信息:1980-01-06 00:00:00");
    } else {
      ASSERT_TRUE(row.ok()) << c.gps_seconds;
      EXPECT_EQ(row->Date, c.date) << c.gps_seconds;
      EXPECT_EQ(row->Time, c.time) << c.gps_seconds;
    }
  }
}

TEST_F(MrkRecordTest, LensOutsideOneToFiveIsRefused) {
  for (const std::uint8_t lens : {0, 6, 255}) {
    MrkRecord record;
    record.lens = lens;
    auto row = decode_mrk_record(record);
    ASSERT_FALSE(row.ok());
    EXPECT_EQ(row.error(), "Mark方向格式错误");
  }
}

TEST(NumberText, DebugFormOfOptionalTexts) {
  EXPECT_EQ(debug_text(std::nullopt), "None");
  EXPECT_EQ(debug_text(std::string("2024.13.01")), "Some(\"2024.13.01\")");
  EXPECT_EQ(debug_text(std::string("a\"b\\c\nd\x01")), "Some(\"a\\\"b\\\\c\\nd\\u{1}\")");
  EXPECT_EQ(debug_text(std::string("二〇二四")), "Some(\"二〇二四\")");
}

}  // namespace
}  // namespace norva::handler::mark_file
