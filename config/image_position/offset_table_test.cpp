/*
 * Covers reading the offset table from text and from a file, the lookup by model, and the start-up
 * load with its logs. The text tests separate two outcomes: a row with an unknown camera name is
 * left out and logged, while a malformed row fails everything. The last test loads a good file and
 * then a bad one into the same table.
 */
#include "config/image_position/offset_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace norva {
namespace {

// Type and OffsetX are columns the record does not know and must be skipped; there is no Model
// column, which is allowed. One camera appears twice, with different aircraft, and the last name
// is no known model.
constexpr const char* kTable =
    "Name,Type,Drone,Aircraft,OffsetX\n"
    "NORVA N612 PRO,5,M300,经纬M300,0.1\n"
    "NORVA K880 PRO,5,M350,经纬M350,0.2\n"
    "NORVA N612 PRO,5,M350,经纬M350,0.3\n"
    "Unknown Cam,5,M300,经纬M300,0.4\n";

TEST(OffsetTable, LoadsRowsWithTheirModels) {
  const auto loaded = read_offset_table_text(kTable);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  ASSERT_EQ(loaded->rows.size(), 3u);
  EXPECT_EQ(loaded->rows[0].model, CameraModel::NORVAN612PRO);
  EXPECT_EQ(loaded->rows[1].model, CameraModel::NORVAK880PRO);
  ASSERT_EQ(loaded->skipped_row_logs.size(), 1u);
  EXPECT_EQ(loaded->skipped_row_logs[0], "读取offset.csv失败,型号为：Unknown Cam, 错误信息：未知相机型号: Unknown Cam");

  OffsetTable table;
  table.replace(loaded->rows);
  // Case, hyphens and surrounding spaces must not matter: all three spellings parse to the model
  // of the first and third rows.
  for (const char* text : {"norva n612-pro", "NORVAN612PRO", " NORVA N612 PRO "}) {
    const auto parsed = parse_camera_model(text);
    ASSERT_TRUE(parsed.ok());
    const auto rows = table.rows_for(*parsed);
    ASSERT_EQ(rows.size(), 2u) << text;
    EXPECT_EQ(rows[0].drone, "M300");
    EXPECT_EQ(rows[1].drone, "M350");
  }
  EXPECT_TRUE(table.rows_for(CameraModel::ZORI71).empty());
  EXPECT_EQ(table.size(), 3u);
}

TEST(OffsetTable, ModelColumnIsReadButTheNameDecides) {
  // The first row's Model cell names another camera than its Name, and the second row's is empty;
  // both end up with the model of the name.
  const auto loaded = read_offset_table_text(
      "Name,Model,Drone,Aircraft\nNORVA K880 PRO,NORVAN612,M300,A\nNORVA N612,,M300,A\n");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded->rows[0].model, CameraModel::NORVAK880PRO);
  EXPECT_EQ(loaded->rows[1].model, CameraModel::NORVAN612);
}

TEST(OffsetTable, OneBadRowFailsTheLoad) {
  struct Case {
    const char* text;
    const char* failure;
  };
  // The byte in each message is where the failing record starts: "Name,Drone\n" is 11 bytes long,
  // so record 1 begins at byte 11. In the last case the header starts with a byte that cannot
  // occur in UTF-8, and the failure counts cells instead of naming a column.
  const Case cases[] = {
      {"Name,Drone\nNORVA N612,M300\n", "CSV deserialize error: record 1 (line: 2, byte: 11): missing field `Aircraft`"},
      {"Drone,Aircraft\nM300,A\n", "CSV deserialize error: record 1 (line: 2, byte: 15): missing field `Name`"},
      {"Name,Drone,Aircraft,Drone\nN,M,A,M\n", "CSV deserialize error: record 1 (line: 2, byte: 26): duplicate field `Drone`"},
      {"Name,Model,Drone,Aircraft\nNORVA N612,norvan612,M300,A\n",
       "CSV deserialize error: record 1 (line: 2, byte: 26): unknown variant `norvan612`, expected one of `PSDKN612`, "},
      {"Name,Drone,Aircraft,Type\nNORVA N612,M300,A\n",
       "CSV deserialize error: record 1 (line: 2, byte: 25): expected field, but got end of row"},
      {"\xff,Drone\nNORVA N612,\n",
       "CSV deserialize error: record 1 (line: 2, byte: 8): invalid length 2, expected struct DroneTable with 4 elements"},
  };
  for (const Case& c : cases) {
    const auto loaded = read_offset_table_text(c.text);
    ASSERT_FALSE(loaded.ok()) << c.text;
    // A prefix check, since the unknown variant text above stops after the first of the listed
    // names.
    EXPECT_EQ(loaded.error().rfind(c.failure, 0), 0u) << loaded.error();
  }
  const auto missing = read_offset_table("/nonexistent/offset.csv");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(OffsetTable, StartUpLoadLogsAndKeepsTheTableOnFailure) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("norva_offset_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "offset.csv";
  // The temporary stream closes at the end of the statement, so the text is on file before the
  // load opens it.
  std::ofstream(path) << kTable;
  OffsetTable table;
  auto logs = load_offset_table(path, table);
  // One line for the unknown camera, then the success line.
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].level, 1);
  EXPECT_EQ(logs[1].level, 3);
  EXPECT_EQ(logs[1].text, "读取偏移文件成功");
  EXPECT_EQ(table.size(), 3u);

  std::ofstream(path) << "Name,Drone\nNORVA N612,M300\n";
  logs = load_offset_table(path, table);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].text,
            "读取偏移文件失败:CSV deserialize error: record 1 (line: 2, byte: 11): missing field `Aircraft`");
  // The three rows of the first load are still there.
  EXPECT_EQ(table.size(), 3u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace norva
