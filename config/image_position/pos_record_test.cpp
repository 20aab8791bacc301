/*
 * Pins down how CSV text becomes POS rows, local POS rows and exact POS rows, down to the full
 * wording of each failure. `read_rows` drives the reader over a text in memory and keeps successes
 * and failures side by side in file order; `read_one` wraps it for a single row under a fixed
 * header. The failure texts carry record, line and byte positions, so changing a header or an
 * earlier row in a test shifts the numbers expected after it.
 */
#include "config/image_position/pos_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "config/image_position/exact_pos_record.h"
#include "config/image_position/local_pos_record.h"

namespace norva {
namespace {

// A failed row does not end the loop: its error is stored like a value and reading goes on until
// `next` gives nothing.
template <typename R>
std::vector<Result<R>> read_rows(std::string_view text, csv::CsvRecordType<R> type) {
  csv::CsvReader reader(text);
  csv::CsvRecordReader<R> rows(reader, type);
  std::vector<Result<R>> out;
  while (auto row = rows.next()) out.push_back(std::move(*row));
  return out;
}

// Reads one data row under the header "Id,Camera,Group,Lat,Q,Includes,X_Pitch".
Result<PosRecord> read_one(const std::string& row) {
  auto rows = read_rows("Id,Camera,Group,Lat,Q,Includes,X_Pitch\n" + row + "\n", pos_record_csv());
  // Guards the index below. An empty `row` would be a blank line, which the reader skips, and so
  // would end here as "rows: 0".
  if (rows.size() != 1) return Error{"rows: " + std::to_string(rows.size())};
  return std::move(rows[0]);
}

// The byte is the offset at which the record starts, counted from 0: the header of `read_one` has
// 38 characters and its line break is the 39th, so the data row starts at 39.
constexpr const char* kAt = "CSV deserialize error: record 1 (line: 2, byte: 39): ";

TEST(PosRecordCsv, CellTable) {
  struct Case {
    const char* row;
    const char* failure;  // empty when the row reads
  };
  // Field numbers in the failures count from 0, so Camera is field 1 and Lat field 3. A camera of
  // 300 already fails as a number, while 0 and 6 parse and are then refused by the range 1 to 5,
  // with no field number in the text. Rows shorter than the header are accepted here because the
  // columns they lack are optional.
  const Case cases[] = {
      {"1,0x3,G", ""},
      {"1,+4,G", ""},
      {"1,3.0,G", "field 1: invalid digit found in string"},
      {"1,300,G", "field 1: number too large to fit in target type"},
      {"1,,G", "field 1: cannot parse integer from empty string"},
      {"1,0,G", "invalid value: 0, expected one of: 1, 2, 3, 4, 5"},
      {"1,6,G", "invalid value: 6, expected one of: 1, 2, 3, 4, 5"},
      {"1,1,G, 30.5", "field 3: invalid float literal"},
      {"1,1,G,30.5", ""},
      {"1,1,G,-30.5", ""},
      {"1,1,G,3.05e1", ""},
      {"1,1,G,inf", ""},
      {"1,1,G,NaN", ""},
      {"1,1,G,", ""},
      {"1,1,G,,50", ""},
      {"1,1,G,,0x32", ""},
      {"1,1,G,,-1", "field 4: invalid digit found in string"},
      {"1,1,G,,4294967296", "field 4: number too large to fit in target type"},
      {"1,1,G,,,true", ""},
      {"1,1,G,,,True", "field 5: provided string was not `true` or `false`"},
      {"1,1,G,,,1", "field 5: provided string was not `true` or `false`"},
      {"1,1,G,,,yes", "field 5: provided string was not `true` or `false`"},
  };
  for (const Case& c : cases) {
    const auto row = read_one(c.row);
    if (*c.failure == '\0') {
      // The streamed text is evaluated only when the check fails, so `error()` is not called on a
      // row that was read.
      EXPECT_TRUE(row.ok()) << c.row << ": " << row.error();
    } else {
      ASSERT_FALSE(row.ok()) << c.row;
      EXPECT_EQ(row.error(), std::string(kAt) + c.failure) << c.row;
    }
  }
  EXPECT_EQ(read_one("1,0x3,G")->camera, CameraNumber::kDown);
  EXPECT_EQ(read_one("1,+4,G")->camera, CameraNumber::kBack);
  EXPECT_EQ(read_one("1,1,G,3.05e1")->lat, 30.5);
  EXPECT_EQ(read_one("1,1,G,-30.5")->lat, -30.5);
  EXPECT_TRUE(std::isinf(*read_one("1,1,G,inf")->lat));
  // NaN is not equal to itself, so this needs `isnan` instead of a comparison.
  EXPECT_TRUE(std::isnan(*read_one("1,1,G,NaN")->lat));
  EXPECT_EQ(read_one("1,1,G,")->lat, std::nullopt);
  EXPECT_EQ(read_one("1,1,G,,50")->q, 50u);
  // Hexadecimal is accepted for whole numbers: 0x32 is 3 * 16 + 2 = 50.
  EXPECT_EQ(read_one("1,1,G,,0x32")->q, 50u);
  EXPECT_EQ(read_one("1,1,G,,")->q, std::nullopt);
  EXPECT_EQ(read_one("1,1,G,,,false")->includes, false);
  // The angle columns are kept as text, so the trailing zero of "12.50" survives; a number would
  // lose it.
  EXPECT_EQ(read_one("1,1,G,,,,12.50")->x_pitch, "12.50");
}

// If the byte order mark stayed on the first header name, `Id` would count as missing. The CRLF
// line ends must not leak into the last cell either, and the group keeps its leading zeros because
// it is text.
TEST(PosRecordCsv, ThreeColumnsWithByteOrderMark) {
  const auto rows = read_rows("\xEF\xBB\xBFId,Camera,Group\r\n7,2,00031\r\n", pos_record_csv());
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_TRUE(rows[0].ok()) << rows[0].error();
  PosRecord expected;
  expected.id = "7";
  expected.camera = CameraNumber::kRight;
  expected.group = "00031";
  // Comparing whole records also proves that each column not in the header stays absent.
  EXPECT_EQ(rows[0].value(), expected);
}

TEST(PosRecordCsv, HeaderCases) {
  struct Case {
    const char* text;
    const char* failure;
  };
  // A short row passes only if the cells it lacks belong to known optional columns: without Lat it
  // reads, but without the unknown column Servo it fails. Surplus cells are ignored. A header name
  // that is not valid UTF-8 turns off matching by name, and the row is then measured against all
  // 37 columns.
  const Case cases[] = {
      {"id,Camera,Group\n1,2,G\n", "CSV deserialize error: record 1 (line: 2, byte: 16): missing field `Id`"},
      {"Id,Lat\n1,2\n", "CSV deserialize error: record 1 (line: 2, byte: 7): missing field `Camera`"},
      {"Id,Camera,Group,Lat,Lat\n1,2,G,,\n", "CSV deserialize error: record 1 (line: 2, byte: 24): duplicate field `Lat`"},
      {"Id,Camera,Group,Lat\n1,2\n", "CSV deserialize error: record 1 (line: 2, byte: 20): expected field, but got end of row"},
      {"Id,Camera,Group,Lat\n1,2,G\n", ""},
      {"Id,Camera,Group,Servo\n1,2,G\n", "CSV deserialize error: record 1 (line: 2, byte: 22): expected field, but got end of row"},
      {"Id,Camera,Group\n1,2,G,extra,cells\n", ""},
      {"\xc0\xaf,Camera,Group\n1,2,G\n",
       "CSV deserialize error: record 1 (line: 2, byte: 16): invalid length 3, expected struct PosRecord with 37 elements"},
  };
  for (const Case& c : cases) {
    const auto rows = read_rows(c.text, pos_record_csv());
    ASSERT_EQ(rows.size(), 1u) << c.text;
    if (*c.failure == '\0') {
      EXPECT_TRUE(rows[0].ok()) << c.text << ": " << rows[0].error();
    } else {
      ASSERT_FALSE(rows[0].ok()) << c.text;
      EXPECT_EQ(rows[0].error(), c.failure) << c.text;
    }
  }
}

TEST(PosRecordCsv, QuotedCellsAndBlankLines) {
  const auto rows = read_rows("Id,Camera,Group,Debug\n1,1,\"a,b\",\"say \"\"x\"\"\"\n\n2,x,G\n\n3,5,G\n",
                              pos_record_csv());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->group, "a,b");
  EXPECT_EQ(rows[0]->debug, "say \"x\"");
  ASSERT_FALSE(rows[1].ok());
  EXPECT_EQ(rows[1].error(), "CSV deserialize error: record 2 (line: 4, byte: 45): field 1: invalid digit found in string");
  EXPECT_EQ(rows[2]->id, "3");
}

TEST(LocalPosRecordCsv, TransformedPosColumns) {
  const auto rows = read_rows(
      "Name,Camera,Latitude,Longitude,AbsAlt,RltAlt,Pitch,Roll,Yaw,StdHorizon,StdHeight,Q,Date,Time\n"
      "X_0001.JPG,3,30.1,120.2,100.5,50,-90.0,0,12.5,0.01,0.02,50,2024.05.06,10.11.12\n",
      local_pos_record_csv());
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_TRUE(rows[0].ok()) << rows[0].error();
  const LocalPosRecord& row = rows[0].value();
  EXPECT_EQ(row.file_name, "X_0001.JPG");
  EXPECT_EQ(row.camera, CameraNumber::kDown);
  EXPECT_EQ(row.lat, 30.1);
  EXPECT_EQ(row.pitch, "-90.0");
  EXPECT_EQ(row.q, 50.0);
  EXPECT_EQ(row.time, "10.11.12");
  // `group` and `includes` are absent because the header has no such columns.
  EXPECT_EQ(row.group, std::nullopt);
  EXPECT_EQ(row.includes, std::nullopt);

  // This record type takes its file name from the column `Name`; `FileName` is not accepted in its
  // place.
  const auto no_name = read_rows("FileName,Camera\nX.JPG,3\n", local_pos_record_csv());
  ASSERT_FALSE(no_name[0].ok());
  EXPECT_EQ(no_name[0].error(), "CSV deserialize error: record 1 (line: 2, byte: 16): missing field `Name`");
}

TEST(ExactPosRecordCsv, ColumnsInAnyOrder) {
  const auto rows = read_rows(
      "P_Yaw,P_Roll_CC,P_Roll,P_Pitch,P_RltAlt,P_AbsAlt,P_Lon,P_Lat\n8,7,6,5,4,3,2,1\n1,1,1,1,1,1,1,1\n",
      exact_pos_record_csv());
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows[0].ok());
  // The cells run from 8 down to 1 under reversed headers, so they land as 1 to 8 only if each is
  // placed by its header name.
  EXPECT_EQ(rows[0].value(), (ExactPosRecord{1, 2, 3, 4, 5, 6, 7, 8}));
  const auto empty_yaw = read_rows("P_Lat,P_Yaw\n1,\n", exact_pos_record_csv());
  ASSERT_TRUE(empty_yaw[0].ok());
  EXPECT_EQ(empty_yaw[0]->p_yaw, std::nullopt);
  // The number in the failure is the position in the row, not in the record: P_Lat is the second
  // column here and so field 1.
  const auto bad = read_rows("P_Lon,P_Lat\n1,abc\n", exact_pos_record_csv());
  ASSERT_FALSE(bad[0].ok());
  EXPECT_EQ(bad[0].error(), "CSV deserialize error: record 1 (line: 2, byte: 12): field 1: invalid float literal");
  // A header without data rows gives an empty list, not a failure.
  EXPECT_TRUE(read_rows("P_Lat,P_Lon\n", exact_pos_record_csv()).empty());
}

}  // namespace
}  // namespace norva
