// The POS export file read back by Python's csv module.
#include "config/flights/export_pos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "config/codec/codec.h"
#include "config/flights/export_pos_sample_test.h"
#include "config/flights/transformed_pos.h"

namespace norva {
namespace {

using codec::Json;

// The rows of the CSV file as Python's csv module reads them (null when it cannot).
Json python_csv_rows(const std::filesystem::path& path) {
  const std::string command = "/usr/bin/python3 -c \"import csv,json,sys; "
                              "print(json.dumps(list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))))\" " +
                              path.string();
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return nullptr;
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  if (pclose(pipe) != 0) return nullptr;
  return Json::parse(output, nullptr, false);
}

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Python's csv module reads the written file back to the same cells.
TEST_F(ExportPosFile, PythonCsvReadsItBack) {
  ExportPOS odd = mark_row();
  odd.Group = "逗号,\"引号\"\r\n换行";
  odd.Id.reset();
  const auto path = dir_ / "export.csv";
  write_text(path, export_pos_csv_text({mark_row(), odd}).value());
  const Json rows = python_csv_rows(path);
  ASSERT_TRUE(rows.is_array());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "Id");
  EXPECT_EQ(rows[0].size(), 12u);
  EXPECT_EQ(rows[1][3], "30.5");
  EXPECT_EQ(rows[2][0], "");
  EXPECT_EQ(rows[2][2], odd.Group);
  EXPECT_EQ(rows[2][6], "-90.0");
}

// The transformed position rows of awkward photos read back cell for cell.
TEST_F(ExportPosFile, PythonCsvReadsTransformedRows) {
  FilterPos row;
  row.file_name = "引号\"与,逗号\n.JPG";
  row.camera = 2;
  row.p_lat = 22.5;
  row.roll = 2.5;
  row.std_lat = 0.03;
  row.std_lon = 0.04;
  FilterPos bare;
  const auto csv = dir_ / "pos.csv";
  const auto cc = dir_ / "pos_CC.txt";
  write_text(csv, csv_info_text({csv_info_from(row), csv_info_from(bare)}));
  write_text(cc, cc_info_text({cc_info_from(row), cc_info_from(bare)}));
  const Json csv_rows = python_csv_rows(csv);
  ASSERT_TRUE(csv_rows.is_array());
  ASSERT_EQ(csv_rows.size(), 3u);
  EXPECT_EQ(csv_rows[1], Json({*row.file_name, "2", "22.5", "0.0", "0.0", "0.0", "0.0", "2.5", "0.0", "0.05", "", "0",
                               "1970.1.1", "0.0.0"}));
  EXPECT_EQ(csv_rows[2][0], "");
  const Json cc_rows = python_csv_rows(cc);
  ASSERT_TRUE(cc_rows.is_array());
  EXPECT_EQ(cc_rows[0], Json({"Name", "Longitude", "Latitude", "AbsAlt", "RltAlt", "Pitch", "Roll", "Yaw"}));
  EXPECT_EQ(cc_rows[1][6], "-2.5");
  EXPECT_EQ(cc_rows[2][6], "-0.0");
}

}  // namespace
}  // namespace norva
