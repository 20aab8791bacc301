/*
 * Checks how lens descriptions are obtained, from option files in a scratch folder and as
 * substitutes built from configuration rows. The folder tests write files and hand the folder to
 * find_opt_files. The substitute tests fill the shared configuration table first, because
 * read_camera_opts is given only a model name and a focal text and takes the rest from the model's
 * row. The last test calls filter_by_camera on a local vector and needs no table.
 */
#include "handler/camera_files/camera_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_files/camera_test_files.h"
#include "platform/volumes/volume_test_support.h"

namespace norva::handler::camera_files {
namespace {

namespace fs = std::filesystem;
using testing::example_row;
using testing::optical_xml;

class OptionFolder : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { std::ofstream(folder_.path() / name) << text; }
  platform::testing::ScratchFolder folder_{"norva-option-folder"};
};

// Only "a.opt" and the bare ".opt" qualify: "b.OPT" differs in letter case, and the folder
// "d.opt.d" has ".opt" in its name but not at the end.
TEST_F(OptionFolder, OnlyNamesEndingInLowerCaseOpt) {
  write("a.opt", optical_xml("q", 1));
  write("b.OPT", optical_xml("h", 2));
  write("c.txt", optical_xml("x", 3));
  write(".opt", optical_xml("y", 4));
  fs::create_directory(folder_.path() / "d.opt.d");
  const auto records = find_opt_files(folder_.path());
  ASSERT_TRUE(records.ok()) << records.error();
  std::vector<std::string> names;
  for (const auto& r : *records) names.push_back(r.name);
  // Directory listing order is unspecified, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"q", "y"}));
}

// The readable "a.opt" stays in place throughout, so a failure shows that good records are not
// returned beside a bad file.
TEST_F(OptionFolder, OneBrokenFileFailsTheWhole) {
  write("a.opt", optical_xml("q", 1));
  write("b.opt", "<OpticalProperties><Id>x</Id>");
  EXPECT_FALSE(find_opt_files(folder_.path()).ok());
  write("b.opt", std::string(5 * 1024 * 1024, ' '));  // oversized
  EXPECT_FALSE(find_opt_files(folder_.path()).ok());
}

// An empty folder is a success with no records, while a missing one is an error; callers can tell
// the two apart.
TEST_F(OptionFolder, EmptyAndMissingFolders) {
  const auto empty = find_opt_files(folder_.path());
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(find_opt_files(folder_.path() / "missing").ok());
}

class Substitutes : public ::testing::Test {
 protected:
  // One row for each lens count. MIRU5PRO has none, which UnknownModelOrModelWithoutRow relies on.
  void SetUp() override {
    camera_configs::camera_configs().replace({
        example_row(CameraModel::NORVAR836PRO, CameraMode::Five, StorageType::Apart),
        example_row(CameraModel::NORVAT587PRO, CameraMode::Three, StorageType::Apart),
        example_row(CameraModel::NORVA5810, CameraMode::One, StorageType::Unite),
    });
  }
  // The table outlives the fixture, so it is emptied to keep these rows out of later tests.
  void TearDown() override { camera_configs::camera_configs().replace({}); }
  static std::vector<OpticalProperties> for_model(CameraModel model, std::optional<std::string> focal = {}) {
    Norvainfo info;
    info.model = camera_model_display_name(model);
    info.focal = std::move(focal);
    return read_camera_opts(info);
  }
};

// The example row has focal length 25 down and 35 to the side. The 25 lands on the third of five
// lenses ("x") but on the last of three ("z"), so order and name both matter.
TEST_F(Substitutes, LensesByCameraType) {
  struct Case {
    CameraModel model;
    std::vector<std::string> names;
    std::vector<double> focal_lengths;
  } cases[] = {
      {CameraModel::NORVAR836PRO, {"q", "h", "x", "y", "z"}, {35, 35, 25, 35, 35}},
      {CameraModel::NORVAT587PRO, {"x", "y", "z"}, {35, 35, 25}},
  };
  for (const auto& c : cases) {
    const auto records = for_model(c.model);
    ASSERT_EQ(records.size(), c.names.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].name, c.names[i]);
      EXPECT_EQ(records[i].focal_length, c.focal_lengths[i]);
      EXPECT_EQ(records[i].image_dimensions, (ImageDimensions{6000, 4000}));
      EXPECT_EQ(records[i].sensor_size, 23.5);
      EXPECT_EQ(records[i].principal_point, (PrincipalPoint{0, 12}));
    }
  }
}

// The row's own 25 is not used here. The text must be a number as a whole: "8.8" gives 8.8, while
// "8.8mm", an empty text and an absent one give 0.
TEST_F(Substitutes, OneLensTakesTheCamerasFocalText) {
  struct Case {
    std::optional<std::string> focal;
    double focal_length;
  } cases[] = {{"8.8", 8.8}, {std::nullopt, 0}, {"8.8mm", 0}, {"", 0}};
  for (const auto& c : cases) {
    const auto records = for_model(CameraModel::NORVA5810, c.focal);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "x");
    EXPECT_EQ(records[0].focal_length, c.focal_length);
  }
}

// A name that does not parse yields no records. A known model without a row counts as a one-lens
// camera, hence a single record with default values.
TEST_F(Substitutes, UnknownModelOrModelWithoutRow) {
  Norvainfo info;
  info.model = "no such camera";
  EXPECT_TRUE(read_camera_opts(info).empty());
  const auto records = for_model(CameraModel::MIRU5PRO);  // no row: one empty record
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], OpticalProperties{});
}

TEST(FilterByCamera, RowsOfTheModelInTableOrder) {
  auto a = testing::example_row(CameraModel::NORVAR836PRO, CameraMode::Five, StorageType::Apart);
  auto b = testing::example_row(CameraModel::NORVA5810, CameraMode::One, StorageType::Unite);
  auto c = a;
  c.life_cycle = 7;
  const std::vector<CameraConfig> rows = {a, b, c};
  const auto found = filter_by_camera(rows, CameraModel::NORVAR836PRO);
  ASSERT_EQ(found.size(), 2u);
  // Comparing addresses proves that the result refers to the caller's rows instead of copying
  // them, so the vector must outlive it.
  EXPECT_EQ(&found[1].get(), &rows[2]);
  EXPECT_TRUE(filter_by_camera(rows, CameraModel::MIRU5PRO).empty());
}

}  // namespace
}  // namespace norva::handler::camera_files
