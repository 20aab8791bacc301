// POS readers: rows that do not read are logged and left out, the rest kept in file order.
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

TEST(ReadPosFile, BadRowsAreLoggedAndLeftOut) {
  LogCapture log;
  const std::string path = scratch_file("pos_bad_rows",
                                        "Id,Camera,Group,Lat,Lon,FileName\n"
                                        "1,1,00001,22.5,113.9,a.JPG\n"
                                        "2,2,00002,22.6\n"        // short row: trailing optional columns absent
                                        "3,3,00003,north,113.9\n"  // text in a number column
                                        "4,6,00004,22.5,113.9\n"   // no such lens
                                        "5,4,00005, 12.5,113.9\n"  // a blank is part of the value
                                        "6,5,00006,,\n");
  auto rows = read_pos_file(path);
  ASSERT_TRUE(rows.ok());
  std::vector<std::string> ids;
  for (const auto& row : *rows) ids.push_back(row.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "6"}));
  EXPECT_FALSE((*rows)[1].lon);
  EXPECT_EQ((*rows)[0].file_name, "a.JPG");
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "INFO 当前读取的pos文件为：" + path);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(lines[i].rfind("ERROR 读取pos文件`" + path + "`失败,报错信息：CSV deserialize error: record " +
                                 std::to_string(i + 2),
                             0),
              0u)
        << lines[i];
  }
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
