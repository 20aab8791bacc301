// POS readers: rows that do not read are logged, the rest kept in file order.
#include "handler/read_photos/pos_file_readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "handler/read_photos/log_capture_test.h"

namespace norva::handler::read_photos {
namespace {

std::string scratch_file(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// A row that does not read keeps its place among the rows (its lens, Id and group as far as they
// read, and where and why it failed), so that no other row ever takes its photo; a row whose lens
// does not read and that no other row places keeps lens 0. A quote left open costs its own line only.
TEST(ReadPosFile, BadRowsKeepTheirPlaceAndSayWhy) {
  LogCapture log;
  const std::string path = scratch_file("pos_bad_rows",
                                        "Id,Camera,Group,Lat,Lon,Q,FileName\r\n"
                                        "1,1,00001,22.5,113.9,50,a.JPG\r\n"
                                        "2,2,00002,22.6\r\n"            // short: trailing optional columns absent
                                        "3,3,00003,north,113.9\r\n"     // text in a number column
                                        "4,6,00004,22.5,113.9\r\n"      // no such lens, and no row of its group
                                        "5,4,00005, 12.5,113.9\r\n"     // a blank is part of the value
                                        "6,5,00006,,\r\n"
                                        "7,1,00007,22.5,113.9,-1\r\n"   // a quality below zero
                                        "8,2\r\n"                       // short of a required column
                                        "9,3,\"00009,22.5,113.9,50\r\n" // a quote its line never closes
                                        "10,4,00010,22.5,113.9,50,\"b,\"\"c\"\".JPG\"\r\n"
                                        "11,5,00011,22.5,113.9,50\n");
  auto rows = read_pos_file(path);
  ASSERT_TRUE(rows.ok());
  struct Expected {
    std::string id;
    int camera;
    std::string group;
    std::optional<std::string> unreadable;
  };
  const std::vector<Expected> expected = {
      {"1", 1, "00001", std::nullopt},
      {"2", 2, "00002", std::nullopt},
      {"3", 3, "00003", "POS文件第4行无法读取: Lat的值\"north\"无法读取"},
      {"4", 0, "00004", "POS文件第5行无法读取: Camera的值\"6\"无法读取"},
      {"5", 4, "00005", "POS文件第6行无法读取: Lat的值\" 12.5\"无法读取"},
      {"6", 5, "00006", std::nullopt},
      {"7", 1, "00007", "POS文件第8行无法读取: Q的值\"-1\"无法读取"},
      {"8", 2, "", "POS文件第9行无法读取: 只有2个字段,缺少Group"},
      {"9", 3, "", "POS文件第10行无法读取: 引号未闭合"},
      {"10", 4, "00010", std::nullopt},
      {"11", 5, "00011", std::nullopt},
  };
  ASSERT_EQ(rows->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const PosRecord& row = (*rows)[i];
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(row.id, expected[i].id);
    EXPECT_EQ(static_cast<int>(row.camera), expected[i].camera);
    EXPECT_EQ(row.group, expected[i].group);
    EXPECT_EQ(row.unreadable, expected[i].unreadable);
    // Nothing but its place is taken from a row that did not read.
    if (row.unreadable) EXPECT_FALSE(row.lat || row.lon || row.q);
  }
  EXPECT_FALSE((*rows)[1].lon);
  EXPECT_EQ((*rows)[0].file_name, "a.JPG");
  EXPECT_EQ((*rows)[9].file_name, "b,\"c\".JPG");
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "INFO 当前读取的pos文件为：" + path);
  const int failed_records[] = {3, 4, 5, 7, 8, 9};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("ERROR 读取pos文件`" + path + "`失败,报错信息：CSV deserialize error: record " +
                                 std::to_string(failed_records[i - 1]),
                             0),
              0u)
        << lines[i];
  }
  std::filesystem::remove(path);
}

// A Debug cell whose quote closes on the next line is one cell holding the line break: its row
// reads, and the rows after it keep their lines.
TEST(ReadPosFile, AQuotedLineBreakIsPartOfItsCell) {
  LogCapture log;
  const std::string path = scratch_file("pos_quoted_line_break",
                                        "Id,Camera,Group,Lat,Debug,Q\r\n"
                                        "1,1,00001,22.5,\"a, line one\r\nline two\",50\r\n"
                                        "2,1,00002,north,d,50\r\n");
  auto rows = read_pos_file(path);
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].unreadable, std::nullopt);
  EXPECT_EQ((*rows)[0].debug, "a, line one\r\nline two");
  EXPECT_EQ((*rows)[0].q, 50u);
  EXPECT_EQ((*rows)[1].unreadable, "POS文件第4行无法读取: Lat的值\"north\"无法读取");
  std::filesystem::remove(path);
}

TEST(ReadPosFile, HeaderOnlyAndMissingFile) {
  LogCapture log;
  const std::string path = scratch_file("pos_header_only", "Id,Camera,Group\r\n");
  auto rows = read_pos_file(path);
  ASSERT_TRUE(rows.ok());
  EXPECT_TRUE(rows->empty());
  std::filesystem::remove(path);
  auto missing = read_pos_file(path);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"INFO 当前读取的pos文件为：" + path});
}

TEST(ReadCsvRecords, TextRowsOfTheThreeKinds) {
  LogCapture log;
  EXPECT_TRUE(read_exact_pos_records("").empty());
  const auto exact = read_exact_pos_records(
      "P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw\n"
      "22.5000000000000000,113.2500000000000000,80.000000,60.000000,-1.500000,1.500000,-45.000000,90.000000\n"
      "x,1,1,1,1,1,1,1\n");
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(exact[0].p_roll_cc, -1.5);
  EXPECT_EQ(exact[0].p_lat, 22.5);
  const auto local = read_local_pos_records("Name,Camera\nX_001_00012.JPG,3\n,\n");
  ASSERT_EQ(local.size(), 2u);
  EXPECT_EQ(local[1].file_name, "");
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("ERROR 读取pos失败,报错信息CSV deserialize error: record 2", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace norva::handler::read_photos
