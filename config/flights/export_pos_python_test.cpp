// The POS export file read back by Python's csv module.
#include "config/flights/export_pos.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "config/codec/codec.h"
#include "config/flights/export_pos_sample_test.h"

namespace norva {
namespace {

using codec::Json;

// Python's csv module reads the written file back to the same cells.
TEST_F(ExportPosFile, PythonCsvReadsItBack) {
  ExportPOS odd = mark_row();
  odd.Group = "逗号,\"引号\"\r\n换行";
  odd.Id.reset();
  const auto path = dir_ / "export.csv";
  ASSERT_TRUE(write_export_pos_csv(path, {mark_row(), odd}).ok());
  const std::string command = "/usr/bin/python3 -c \"import csv,json,sys; "
                              "print(json.dumps(list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))))\" " +
                              path.string();
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0) << output;
  const Json rows = Json::parse(output);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "Id");
  EXPECT_EQ(rows[0].size(), 12u);
  EXPECT_EQ(rows[1][3], "30.5");
  EXPECT_EQ(rows[2][0], "");
  EXPECT_EQ(rows[2][2], odd.Group);
  EXPECT_EQ(rows[2][6], "-90.0");
}

}  // namespace
}  // namespace norva
