/*
 * Exercises the offset table through real files: each case builds CSV text, lets `lookup` write it
 * to a temporary folder and load it, then checks the result code and the row that came back. The
 * cases cover which row wins, exact matching, free column order, short rows, and the mapping from
 * Type text to rig.
 */
#include "posemill/config_mgr.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "posemill/test_support.h"

namespace posemill {
namespace {

using testing_support::write_file;

const char kHeader[] =
    "Name,Type,Model,Drone,Aircraft,downToPos.x,downToPos.y,downToPos.z,frontToDown.x,frontToDown.y,frontToDown.z\n";

struct Lookup {
  std::int32_t result;
  ConfigMgr::offset row;
};

// The row is handed back even when the search fails, so callers check `result` before they rely on
// it. The folder is deleted on return, after the table has been read.
Lookup lookup(const std::string& content, const QString& name, const QString& drone) {
  QTemporaryDir dir;
  const ConfigMgr config(write_file(dir, "offset.csv", content));
  Lookup out;
  out.result = config.GetOffset(name, drone, out.row);
  return out;
}

TEST(ConfigMgr, FindsTheFirstRowOfTheProductAndDrone) {
  const std::string table = std::string(kHeader) +
                            "Cam A,5,,Drone 2,x,0.1,0.2,0.3,0.4,0.5,0.6\n"
                            "Cam A,5.2,,Drone 1,x,1,2,3,4,5,6\n"
                            "Cam A,3,,Drone 1,x,9,9,9,9,9,9\n";
  // Row one has the right product but another drone, and row three repeats both keys, so only a
  // first-match search on the pair gives "5.2".
  const Lookup found = lookup(table, "Cam A", "Drone 1");
  ASSERT_EQ(found.result, ConfigMgr::kFound);
  EXPECT_EQ(found.row.model, "5.2");
  EXPECT_EQ(found.row.Name, "Cam A");
  EXPECT_EQ(found.row.Drone, "Drone 1");
  EXPECT_EQ(found.row.down2pos[2], 3);
  EXPECT_EQ(found.row.front2down[0], 4);
}

TEST(ConfigMgr, MatchesWholeCellsExactly) {
  // The first row differs from "Alpha" in case and the second by a leading space. The closing
  // blank line is a row without cells that the search must get past.
  const std::string table = std::string(kHeader) + "alpha,5,,D,x,0,0,0,0,0,0\n Alpha,5,,D,x,0,0,0,0,0,0\n\n";
  EXPECT_EQ(lookup(table, "Alpha", "D").result, ConfigMgr::kNotFound);
  EXPECT_EQ(lookup(table, "alpha", "D").result, ConfigMgr::kFound);
  EXPECT_EQ(lookup(kHeader, "alpha", "D").result, ConfigMgr::kNotFound);
  EXPECT_EQ(lookup("", "alpha", "D").result, ConfigMgr::kNotFound);
}

TEST(ConfigMgr, ColumnsInAnyOrderAndLettersReadAsZero) {
  // "abc" stands in the downToPos.z column: the lookup still succeeds and that component becomes
  // 0.
  const Lookup found = lookup(
      "frontToDown.z,Drone,downToPos.z,Name,frontToDown.y,Type,downToPos.y,frontToDown.x,downToPos.x,Extra\n"
      "6,D,abc,N,5,1,2,4,1,e\n",
      "N", "D");
  ASSERT_EQ(found.result, ConfigMgr::kFound);
  EXPECT_EQ(found.row.model, "1");
  EXPECT_EQ(found.row.down2pos[0], 1);
  EXPECT_EQ(found.row.down2pos[1], 2);
  EXPECT_EQ(found.row.down2pos[2], 0);
  EXPECT_EQ(found.row.front2down[2], 6);
}

TEST(ConfigMgr, ARowWithoutItsLeverArmCellsIsIncomplete) {
  // This row stops after downToPos.y, although the header names all the columns; the next case
  // lacks the columns altogether.
  EXPECT_EQ(lookup(std::string(kHeader) + "N,5,,D,x,1,2\n", "N", "D").result, ConfigMgr::kIncomplete);
  EXPECT_EQ(lookup("Name,Type,Drone\nN,5,D\n", "N", "D").result, ConfigMgr::kIncomplete);
}

TEST(ConfigMgr, RigTypes) {
  // "5.10" and "05" would equal known types as numbers, so these cases pin down that the text is
  // compared.
  const std::pair<const char*, std::optional<PosCal::Model>> cases[] = {
      {"5", PosCal::FIVE_CAMERA},     {"5.1", PosCal::FIVE_CAMERA},   {"5.0", PosCal::FIVE_CAMERA},
      {"1", PosCal::SINGLE_CAMERA},   {"1.0", PosCal::SINGLE_CAMERA}, {"3", PosCal::TRIPLE_CAMERA},
      {"3.0", PosCal::TRIPLE_CAMERA}, {"5.2", PosCal::FIVE_CAMERA2},  {"5.10", std::nullopt},
      {"05", std::nullopt},           {" 5", std::nullopt},           {"", std::nullopt},
  };
  for (const auto& [text, model] : cases) EXPECT_EQ(model_of_type(text), model) << '"' << text << '"';
}

}  // namespace
}  // namespace posemill
