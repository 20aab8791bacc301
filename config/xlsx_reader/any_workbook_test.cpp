// The four workbook formats as the fixture script writes them: which reader opens which bytes, the
// cell kinds each format keeps, whole numbers kept apart from floats, and repeated ods rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/xlsx_reader/any_workbook.h"

namespace norva::xlsx {
namespace {

namespace fs = std::filesystem;
using Kind = Cell::Kind;

// Runs the fixture script once for the whole suite. The folder carries the process id, so test
// processes running at the same time do not overwrite or delete each other's workbooks. The tests
// only read from the folder.
class AnyWorkbookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new fs::path(fs::temp_directory_path() / ("norva_any_workbook_" + std::to_string(::getpid())));
    // The script path is relative, so the tests depend on the working directory: tests/ must lie
    // two levels above it. The script's error output is discarded, which leaves the exit status as
    // the only sign of a failure.
    const std::string command = "/usr/bin/python3 ../../tests/fixtures/workbook/make_workbooks.py '" + folder_->string() +
                                "' 2>/dev/null";
    made_ = std::system(command.c_str()) == 0;
  }
  // A fixture that could not be written fails every test (a failure in the suite's set-up alone would
  // be reported as skipped tests).
  void SetUp() override { ASSERT_TRUE(made_) << "the fixture script did not write the workbooks"; }
  static inline bool made_ = false;
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
  }
  // Reads a whole fixture as bytes; binary mode keeps line-end translation from changing them. A
  // missing file records a failure but still returns an empty string, so the calling test goes on.
  static std::string bytes(const std::string& name) {
    std::ifstream in(*folder_ / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
  // that returns a Range. After a failure the range is empty, so a caller has to check sizes
  // before it indexes.
  static Range config_range(const std::string& name, std::string_view format) {
    auto book = AnyWorkbook::open(bytes(name));
    EXPECT_TRUE(book.ok()) << name;
    if (!book) return {};
    EXPECT_EQ(book->format(), format) << name;
    auto range = book->sheet_range("config");
    EXPECT_TRUE(range.has_value()) << name;
    return range ? *range : Range{};
  }
  // Owned by the suite: allocated in SetUpTestSuite and deleted, after the files themselves, in
  // TearDownTestSuite.
  static fs::path* folder_;
};
fs::path* AnyWorkbookTest::folder_ = nullptr;

// The same two-sheet workbook in four formats must give the same names, size and first cells
// through its own reader. Then bytes that no reader accepts must all end in the same error.
TEST_F(AnyWorkbookTest, EachFormatOpensByItsOwnReaderAndAnythingElseIsNoWorkbook) {
  const std::vector<std::pair<std::string, std::string>> workbooks = {
      {"main.plain.xls", "xls"}, {"main.plain.xlsx", "xlsx"}, {"main.plain.xlsb", "xlsb"}, {"main.plain.ods", "ods"}};
  for (const auto& [name, format] : workbooks) {
    SCOPED_TRACE(name);
    auto book = AnyWorkbook::open(bytes(name));
    ASSERT_TRUE(book.ok()) << book.error();
    EXPECT_EQ(book->format(), format);
    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"说明", "config"}));
    // Sheet names are matched with regard to case, so "Config" does not find "config".
    EXPECT_FALSE(book->sheet_range("Config").has_value());
    const auto range = book->sheet_range("config");
    ASSERT_TRUE(range.has_value());
    // Has to be an ASSERT: the lines below index rows 0 to 2, which would be undefined on a
    // shorter range.
    ASSERT_EQ(range->size(), 7u);  // the header, then rows up to the last one that holds a value
    for (const auto& row : *range) EXPECT_EQ(row.size(), 19u);
    EXPECT_EQ((*range)[0][0].text, "型号");
    EXPECT_EQ((*range)[1][0].display(), "norva n612 pro v2.1");
    EXPECT_EQ((*range)[2][0].kind, Kind::empty);  // the row missing inside the range
  }
  // AnyWorkbook::open gets bytes and no file name, so the .xlsx ending of the compound file cannot
  // influence the result. The cut xls keeps its first 2000 bytes, which checks that a proper
  // beginning alone is not enough.
  const std::vector<std::pair<std::string, std::string>> others = {
      {"nothing", ""},
      {"comma-separated text", bytes("table.plain.csv")},
      {"a zip package of no workbook", bytes("not_workbook.plain.zip")},
      {"a compound file of no workbook", bytes("main.xlsx")},
      {"half an xls", bytes("main.plain.xls").substr(0, 2000)},
  };
  for (const auto& [name, data] : others) {
    SCOPED_TRACE(name);
    const auto book = AnyWorkbook::open(data);
    ASSERT_FALSE(book.ok());
    EXPECT_EQ(book.error(), "Cannot detect file format");
  }
}

// Reads the config sheet from two files, one with its strings spread over several records, and
// expects the same kind and text cell by cell. A string joined wrongly at a record boundary would
// show up as a difference from the plain file.
TEST_F(AnyWorkbookTest, XlsStringsSpreadOverContinueRecords) {
  const Range plain = config_range("main.plain.xls", "xls");
  const Range spread = config_range("long_strings.plain.xls", "xls");
  ASSERT_EQ(spread.size(), plain.size());
  for (std::size_t r = 0; r < plain.size(); ++r) {
    for (std::size_t c = 0; c < plain[r].size(); ++c) {
      EXPECT_EQ(spread[r][c].kind, plain[r][c].kind) << r << "," << c;
      EXPECT_EQ(spread[r][c].display(), plain[r][c].display()) << r << "," << c;
    }
  }
  auto book = AnyWorkbook::open(bytes("long_strings.plain.xls"));
  ASSERT_TRUE(book.ok());
  const auto notes = book->sheet_range("notes");
  ASSERT_TRUE(notes.has_value());
  ASSERT_EQ(notes->size(), 400u);
  // Row n of the sheet is at index n - 1 and repeats the phrase n % 40 + 1 times. Row 400
  // therefore holds it once, as 400 % 40 is 0.
  std::string last = "第400行说明：";
  for (int i = 0; i < 400 % 40 + 1; ++i) last += "镜头参数与存储方式";
  EXPECT_EQ((*notes)[399][0].text, last);
  // 399 % 40 is 39, so this row holds the phrase 40 times, the most the formula can give: 8
  // characters of prefix and 40 times 9 of phrase make 368.
  std::string longest = "第399行说明：";
  for (int i = 0; i < 399 % 40 + 1; ++i) longest += "镜头参数与存储方式";
  EXPECT_EQ((*notes)[398][0].text, longest);
}

// Each case names one cell by its indexes in the used range, counted from 0 with the header as row
// 0. The date cases show how formats differ: noon on 2024-01-01 is the serial number 45292.5 in
// the Excel formats, but stays ISO text in ods.
TEST_F(AnyWorkbookTest, CellKindsOfEachFormat) {
  struct Case {
    std::string file, format;
    std::size_t row, column;
    Kind kind;
    std::string display;
  };
  // Row 3 of the range holds the odd cells (an inline or plain text label, a rich text, an error,
  // a logical FALSE), row 4 a number in a text column and two dates, row 5 a formula's text.
  const std::vector<Case> cases = {
      {"main.plain.xlsx", "xlsx", 1, 5, Kind::number, "5472"},
      {"main.plain.xlsx", "xlsx", 3, 4, Kind::text, "8.8"},
      {"main.plain.xlsx", "xlsx", 3, 7, Kind::error, "#DIV/0!"},
      {"main.plain.xlsx", "xlsx", 3, 17, Kind::boolean, "false"},
      {"main.plain.xlsx", "xlsx", 4, 8, Kind::date_time, "45292.5"},
      {"main.plain.xlsx", "xlsx", 5, 2, Kind::text, "apart"},
      {"main.plain.xlsb", "xlsb", 1, 5, Kind::number, "5472"},
      {"main.plain.xlsb", "xlsb", 1, 7, Kind::number, "2.41"},
      {"main.plain.xlsb", "xlsb", 3, 0, Kind::text, "NORVA T587 PRO"},
      {"main.plain.xlsb", "xlsb", 3, 4, Kind::text, "8.8"},
      {"main.plain.xlsb", "xlsb", 3, 7, Kind::error, "#DIV/0!"},
      {"main.plain.xlsb", "xlsb", 3, 17, Kind::boolean, "false"},
      {"main.plain.xlsb", "xlsb", 4, 8, Kind::date_time, "45292.5"},
      {"main.plain.xlsb", "xlsb", 4, 9, Kind::date_time, "45292.25"},
      {"main.plain.xlsb", "xlsb", 5, 2, Kind::text, "apart"},
      {"main.plain.xls", "xls", 1, 5, Kind::number, "5472"},
      {"main.plain.xls", "xls", 1, 1, Kind::text, "三镜头"},
      {"main.plain.xls", "xls", 3, 4, Kind::text, "8.8"},
      {"main.plain.xls", "xls", 3, 0, Kind::text, "NORVA T587 PRO"},
      {"main.plain.xls", "xls", 3, 7, Kind::error, "#DIV/0!"},
      {"main.plain.xls", "xls", 3, 17, Kind::boolean, "false"},
      {"main.plain.xls", "xls", 4, 8, Kind::date_time, "45292.5"},
      {"main.plain.xls", "xls", 4, 9, Kind::date_time, "45292.25"},
      {"main.plain.ods", "ods", 1, 5, Kind::number, "5472"},
      {"main.plain.ods", "ods", 1, 0, Kind::text, "norva n612 pro v2.1"},
      {"main.plain.ods", "ods", 3, 4, Kind::text, "8.8"},
      {"main.plain.ods", "ods", 3, 17, Kind::boolean, "false"},
      {"main.plain.ods", "ods", 4, 8, Kind::date_time_text, "2024-01-01T12:00:00"},
      {"main.plain.ods", "ods", 5, 2, Kind::text, "apart"},
      // Whole numbers written as such are no floats; a fraction still is.
      {"whole_numbers.plain.xls", "xls", 1, 5, Kind::integer, "5472"},
      {"whole_numbers.plain.xls", "xls", 1, 3, Kind::number, "13.2"},
      {"whole_numbers.plain.xlsb", "xlsb", 1, 5, Kind::integer, "5472"},
      {"whole_numbers.plain.xlsb", "xlsb", 1, 16, Kind::integer, "3"},
      {"whole_numbers.plain.xlsb", "xlsb", 1, 3, Kind::number, "13.2"},
      // ods: a row repeated three times, then an empty row, then a duration.
      {"repeats.plain.ods", "ods", 3, 5, Kind::number, "5472"},
      {"repeats.plain.ods", "ods", 4, 0, Kind::empty, ""},
      {"repeats.plain.ods", "ods", 5, 13, Kind::duration_text, "PT12H30M00S"},
  };
  // Every case opens its workbook anew, so no case depends on another. The trace names the file
  // and cell, since all cases fail on the same lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " row " + std::to_string(c.row) + " column " + std::to_string(c.column));
    const Range range = config_range(c.file, c.format);
    // An index outside the range ends the test here, before the access below; a wrong kind or text
    // is only recorded and the remaining cases still run.
    ASSERT_LT(c.row, range.size());
    ASSERT_LT(c.column, range[c.row].size());
    const Cell& cell = range[c.row][c.column];
    // The text alone would not do: 5472 displays the same as an integer and as a float, and only
    // the kind tells them apart.
    EXPECT_EQ(cell.kind, c.kind);
    EXPECT_EQ(cell.display(), c.display);
  }
}

}  // namespace
}  // namespace norva::xlsx
