/*
 * Exercises camera tables local to each test, not the process-wide one: which row a lookup by
 * model picks, that copies are detached from the table, and that a reader racing a writer gets one
 * complete set of rows.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "handler/camera_configs/camera_configs.h"

namespace norva::handler::camera_configs {
namespace {

CameraConfig row(const char* label, CameraModel model) {
  CameraConfig config;
  config.label = label;
  config.model = model;
  return config;
}

TEST(CameraConfigTable, FirstRowOfAModelAndWholeReplacement) {
  CameraConfigTable table;
  EXPECT_TRUE(table.copy_all().empty());
  table.replace({row("a", CameraModel::NORVAN612), row("b", CameraModel::NORVAT587PRO),
                 row("c", CameraModel::NORVAN612)});
  // Rows a and c share this model, and the earlier one wins.
  EXPECT_EQ(table.first_of(CameraModel::NORVAN612)->label, "a");
  EXPECT_FALSE(table.first_of(CameraModel::ZORI71).has_value());
  EXPECT_EQ(table.read([](const std::vector<CameraConfig>& rows) { return rows.size(); }), 3u);

  auto copy = table.copy_all();
  copy[0].label = "changed";
  EXPECT_EQ(table.first_of(CameraModel::NORVAN612)->label, "a");

  table.replace({});
  EXPECT_TRUE(table.copy_all().empty());
}

TEST(CameraConfigTable, ReadersDuringReplacementSeeOneWholeTable) {
  CameraConfigTable table;
  const std::vector<CameraConfig> three(3, row("x", CameraModel::NORVAN612));
  std::thread writer([&] {
    // Odd turns store three rows and even turns none, so 0 and 3 are the only whole sizes; 1 or 2
    // would mean a copy taken in mid-replacement.
    for (int i = 0; i < 2000; ++i) table.replace(i % 2 ? three : std::vector<CameraConfig>{});
  });
  for (int i = 0; i < 2000; ++i) {
    const auto size = table.copy_all().size();
    ASSERT_TRUE(size == 0 || size == 3) << size;
  }
  writer.join();
}

}  // namespace
}  // namespace norva::handler::camera_configs
