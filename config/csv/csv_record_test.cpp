/*
 * Runs CSV texts through CsvRecordReader and checks the records, the exact failure texts and the
 * positions in them. Most tests collect the result of each data row with read_samples; failure_of
 * reduces a one-row text to a string, so that a table can hold the cases. The last test uses the
 * callback functions for texts and files instead. Records and bytes count from 0 and lines from 1,
 * with the header as record 0.
 */
#include "config/csv/csv_record.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace norva::csv {
namespace {

// A small record with one field of each plain kind.
struct Sample {
  // Not an optional, so csv_field makes this field required, as it does `count`.
  std::string id;
  std::uint32_t count = 0;
  // An optional stays none when its cell is empty or its column is absent.
  std::optional<double> lat;
  std::optional<std::string> note;
  std::optional<bool> flag;
};

// The order matters when the header cannot be read: field i then takes cell i.
constexpr auto kSampleFields = std::to_array({
    csv_field<&Sample::id>("Id"),
    csv_field<&Sample::count>("Count"),
    csv_field<&Sample::lat>("Lat"),
    csv_field<&Sample::note>("Note"),
    csv_field<&Sample::flag>("Flag"),
});

std::vector<Result<Sample>> read_samples(std::string_view text) {
  // Declared before `rows`, which keeps a reference to it.
  CsvReader reader(text);
  CsvRecordReader<Sample> rows(reader, {"Sample", kSampleFields});
  std::vector<Result<Sample>> out;
  while (auto row = rows.next()) out.push_back(std::move(*row));
  return out;
}

std::string failure_of(std::string_view text) {
  const auto rows = read_samples(text);
  // Texts without data rows report their count here, which lets them share the table with the
  // failures.
  if (rows.size() != 1) return "rows: " + std::to_string(rows.size());
  return rows[0].ok() ? "ok" : rows[0].error();
}

TEST(CsvRecord, ReadsByHeaderNamesInAnyOrder) {
  // "Servo" names no field, so its "x" is skipped. "Note" has no column and stays none. In the
  // second row the empty cells give none, and 0x10 is read as hexadecimal 16.
  const auto rows = read_samples("Flag,Lat,Servo,Count,Id\ntrue,30.5,x,7,A\n,,,0x10,\"B,1\"\n");
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows[0].ok()) << rows[0].error();
  EXPECT_EQ(rows[0]->id, "A");
  EXPECT_EQ(rows[0]->count, 7u);
  EXPECT_EQ(rows[0]->lat, 30.5);
  EXPECT_EQ(rows[0]->note, std::nullopt);
  EXPECT_EQ(rows[0]->flag, true);
  ASSERT_TRUE(rows[1].ok()) << rows[1].error();
  EXPECT_EQ(rows[1]->id, "B,1");
  EXPECT_EQ(rows[1]->count, 16u);
  EXPECT_EQ(rows[1]->lat, std::nullopt);
  EXPECT_EQ(rows[1]->flag, std::nullopt);
}

TEST(CsvRecord, RowFailureTexts) {
  struct Case {
    const char* text;
    const char* failure;
  };
  // The byte is the offset of the row, not of the cell: "Id,Count,Lat" and its line feed take 13
  // bytes, so the first data row starts at byte 13. In the short row under "Id,Count,Lat,Lat",
  // column 2 may lack a cell because Lat is optional, and column 3 then fails as the duplicate.
  // Cells beyond the header's columns are ignored.
  const Case cases[] = {
      {"Id,Count,Lat\n1,2, 30.5\n", "CSV deserialize error: record 1 (line: 2, byte: 13): field 2: invalid float literal"},
      {"Id,Count\n1,-2\n", "CSV deserialize error: record 1 (line: 2, byte: 9): field 1: invalid digit found in string"},
      {"Id,Count\n1,\n", "CSV deserialize error: record 1 (line: 2, byte: 9): field 1: cannot parse integer from empty string"},
      {"Id,Count,Flag\n1,2,True\n",
       "CSV deserialize error: record 1 (line: 2, byte: 14): field 2: provided string was not `true` or `false`"},
      // A short row: an optional field goes none, a required field or a skipped column fails.
      {"Id,Count,Lat\n1,2\n", "ok"},
      {"Id,Lat,Count\n1\n", "CSV deserialize error: record 1 (line: 2, byte: 13): expected field, but got end of row"},
      {"Id,Count,Servo\n1,2\n", "CSV deserialize error: record 1 (line: 2, byte: 15): expected field, but got end of row"},
      {"Id,Count\n1,2,3,4\n", "ok"},
      // Header names are matched exactly.
      {"id,Count\n1,2\n", "CSV deserialize error: record 1 (line: 2, byte: 9): missing field `Id`"},
      {" Id,Count\n1,2\n", "CSV deserialize error: record 1 (line: 2, byte: 10): missing field `Id`"},
      {"Id\n1\n", "CSV deserialize error: record 1 (line: 2, byte: 3): missing field `Count`"},
      {"Id,Count,Lat,Lat\n1,2,,\n", "CSV deserialize error: record 1 (line: 2, byte: 17): duplicate field `Lat`"},
      {"Id,Count,Lat,Lat\n1,2\n", "CSV deserialize error: record 1 (line: 2, byte: 17): duplicate field `Lat`"},
      // The first failure from the left wins; a missing column is only reported at the end.
      {"Lat,Count\nx,y\n", "CSV deserialize error: record 1 (line: 2, byte: 10): field 0: invalid float literal"},
      // A row that is not valid UTF-8 fails before its fields are read.
      {"Id,Count\n1,\xff\n", "CSV parse error: record 1 (line 2, field: 1, byte: 9): invalid utf-8: invalid byte at index 0 in field 1"},
      // Header and empty texts give no rows.
      {"", "rows: 0"},
      {"Id,Count\r\n", "rows: 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_of(c.text), c.failure) << c.text;
}

TEST(CsvRecord, RecordsCountRowsNotLines) {
  const auto rows = read_samples("Id,Count\r\n1,1\r\n\r\n\r\n2,x\r\n3,3\r\n");
  ASSERT_EQ(rows.size(), 3u);
  // A failed row does not end the reading; the row after it is still read.
  EXPECT_TRUE(rows[0].ok());
  ASSERT_FALSE(rows[1].ok());
  EXPECT_EQ(rows[1].error(), "CSV deserialize error: record 2 (line: 5, byte: 19): field 1: invalid digit found in string");
  ASSERT_TRUE(rows[2].ok());
  EXPECT_EQ(rows[2]->id, "3");
}

TEST(CsvRecord, HeaderThatIsNotUtf8ReadsByPosition) {
  // The bytes 0xFF and 0xFE are never valid in UTF-8, so the plan is by position. The first row's
  // sixth cell is ignored because only five fields are read. The second row runs out of cells at
  // field 2, and the third fails on "x" at field 1 before its length matters.
  const auto rows = read_samples("\xff\xfe,Count\nA,5,1.5,,false,extra\nB,6\nC,x,1\n");
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_TRUE(rows[0].ok()) << rows[0].error();
  EXPECT_EQ(rows[0]->id, "A");
  EXPECT_EQ(rows[0]->count, 5u);
  EXPECT_EQ(rows[0]->lat, 1.5);
  EXPECT_EQ(rows[0]->note, std::nullopt);
  EXPECT_EQ(rows[0]->flag, false);
  ASSERT_FALSE(rows[1].ok());
  EXPECT_EQ(rows[1].error(),
            "CSV deserialize error: record 2 (line: 3, byte: 30): invalid length 2, expected struct Sample with 5 elements");
  ASSERT_FALSE(rows[2].ok());
  EXPECT_EQ(rows[2].error(), "CSV deserialize error: record 3 (line: 4, byte: 34): field 1: invalid digit found in string");
}

TEST(CsvRecord, FilesAndTextsRowByRow) {
  std::vector<std::string> outcomes;
  // The callback gets good and failed rows alike, in text order. The header's 9 bytes and the
  // first row's 4 put the second row at byte 13.
  read_csv_text("Id,Count\n1,2\n2,x\n", CsvRecordType<Sample>{"Sample", kSampleFields},
                [&](Result<Sample>&& row) { outcomes.push_back(row.ok() ? row->id : row.error()); });
  EXPECT_EQ(outcomes, (std::vector<std::string>{
                          "1", "CSV deserialize error: record 2 (line: 3, byte: 13): field 1: invalid digit found in string"}));
  // Opening fails before a reader exists, so the callback is not called and the failure comes back
  // as the result.
  const auto missing = read_csv_file("/nonexistent/pos.txt", CsvRecordType<Sample>{"Sample", kSampleFields},
                                     [](Result<Sample>&&) {});
  ASSERT_FALSE(missing.ok());
  // The wording comes from the system's own error messages, here the Linux text for error 2.
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace norva::csv
