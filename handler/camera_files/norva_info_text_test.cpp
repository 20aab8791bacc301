/*
 * Tests the information file from the inside out: splitting text into fields, rewriting model
 * names, then reading whole files. The first two parts work on strings and records in memory. Only
 * the last needs a scratch folder and a filled configuration table, because read_norva_info
 * attaches the model's row.
 */
#include "handler/camera_files/norva_info_text.h"

#include <gtest/gtest.h>

#include <fstream>

#include "config/camera_model/camera_model.h"
#include "handler/camera_configs/camera_configs.h"
#include "platform/volumes/volume_test_support.h"

namespace norva::handler::camera_files {
namespace {

using Text = std::optional<std::string>;

// The first line is always the firmware value, even if it looks like a key line: "Firmware:1.0" is
// parsed as "Firmware:Firmware:1.0" and keeps everything after the first colon. Trimming applies
// to the whole text, not to each line, so "v1 " keeps its trailing space while the one after the
// final "SN:1" goes. `model` is a plain string, so a missing one compares as empty text.
TEST(ParseNorvaInfoText, Lines) {
  struct Case {
    const char* name;
    std::string text;
    Text firmware, sn, drone;
    std::string model;
  } cases[] = {
      {"first line is the firmware", "1.2.3\nSN:ABC\nModel:NORVA R836 PRO", "1.2.3", "ABC", {}, "NORVA R836 PRO"},
      {"empty file", "", {}, {}, {}, ""},
      {"first line already keyed Firmware", "Firmware:1.0\nSN:A", "Firmware:1.0", "A", {}, ""},
      {"first line a key line", "SN:X\nModel:M", "SN:X", {}, {}, "M"},
      {"value keeps its leading space", "v\nSN: 12", "v", " 12", {}, ""},
      {"key in other letter case or spaced", "v\nsn:1\nSN :2", "v", {}, {}, ""},
      {"CRLF line ends", "v1\r\nSN:AB\r\nModel:M\r\n", "v1", "AB", {}, "M"},
      {"last of a repeated key", "v\nSN:1\nSN:2", "v", "2", {}, ""},
      {"value with colons", "v\nDrone:a:b", "v", {}, "a:b", ""},
      {"empty value sets nothing", "v\nSN:\nDrone:d", "v", {}, "d", ""},
      {"leading colon skipped", "v\n:SN:5", "v", "5", {}, ""},
      {"white space trimmed at both ends", " \t\u3000v1 \nSN:1 \n\n", "v1 ", "1", {}, ""},
      {"bare carriage returns end lines", "v\rSN:9\rModel:K", "v", "9", {}, "K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto info = parse_norva_info_text(c.text);
    EXPECT_EQ(info.firmware, c.firmware);
    EXPECT_EQ(info.sn, c.sn);
    EXPECT_EQ(info.drone, c.drone);
    EXPECT_EQ(info.model, c.model);
  }
}

// Values are stored as text without interpretation, such as "1/1000" for the shutter; the unknown
// key "Other" is passed over without an error.
TEST(ParseNorvaInfoText, EveryKey) {
  const auto info = parse_norva_info_text(
      "F\nVersion:2023.1\nSN:S\nModel:M\nDrone:D\nAfterSale:YES\nFocal:8.8\nLanguage:zh\nBM:B\nShutter:1/1000\nOther:x");
  EXPECT_EQ(info.version, "2023.1");
  EXPECT_EQ(info.after_sale, "YES");
  EXPECT_EQ(info.focal, "8.8");
  EXPECT_EQ(info.language, "zh");
  EXPECT_EQ(info.bm, "B");
  EXPECT_EQ(info.shutter, "1/1000");
}

// Rows with a PSDK name that parses expect the table's display name. "NORVA N612 SDK" only gains
// its "_2024" suffix and is not parsed at all, and with version 2023 it stays unchanged.
TEST(NormalizePsdkModel, Table) {
  const auto display = [](CameraModel m) { return camera_model_display_name(m); };
  struct Case {
    std::string model;
    Text version;
    std::string result;
  } cases[] = {
      {"PSDK N612 V3", "2023.05", display(CameraModel::PSDKN612V3_2023)},
      {"PSDK N612 V3", {}, display(CameraModel::PSDKN612V3)},
      {"PSDK-N612-V3", "2023", display(CameraModel::PSDKN612V3)},  // dashes go after the version rules
      {"PSDK N612 单卡口", {}, display(CameraModel::PSDKN612)},
      {"PSDK XYZ", {}, "PSDK XYZ"},  // does not parse: kept
      {"NORVA N612 SDK", "2024", "NORVA N612 SDK_2024"},
      {"NORVA N612 SDK", "2023", "NORVA N612 SDK"},
      {"NORVA R836 PRO", "2023", "NORVA R836 PRO"},
  };
  for (const auto& c : cases) {
    Norvainfo info;
    info.model = c.model;
    info.version = c.version;
    normalize_psdk_model(info);
    EXPECT_EQ(info.model, c.result) << c.model;
  }
}

class ReadNorvaInfo : public ::testing::Test {
 protected:
  // Only the model and a distinctive life cycle are set, so 12345 in a result can only have come
  // from this row.
  void SetUp() override {
    CameraConfig row;
    row.model = CameraModel::NORVAR836PRO;
    row.life_cycle = 12345;
    camera_configs::camera_configs().replace({row});
  }
  void TearDown() override { camera_configs::camera_configs().replace({}); }
  // Binary mode writes the bytes without newline translation, so the contents and size on disk are
  // exactly those given.
  std::filesystem::path file(const std::string& name, const std::string& bytes) {
    const auto path = folder_.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  platform::testing::ScratchFolder folder_{"norva-read-norva-info"};
};

TEST_F(ReadNorvaInfo, ModelRowAndLifeCycleFromTheTable) {
  const auto info = read_norva_info(file("a.info", "V1\nModel:NORVA R836 PRO\n"));
  ASSERT_TRUE(info);
  ASSERT_TRUE(info->camera_config);
  EXPECT_EQ(info->camera_config->model, CameraModel::NORVAR836PRO);
  EXPECT_EQ(info->life_cycle, 12345u);

  // An unknown model is not a read failure: the record comes back, just without a row and life
  // cycle.
  const auto unknown = read_norva_info(file("b.info", "V1\nModel:NOTHING\n"));
  ASSERT_TRUE(unknown);
  EXPECT_FALSE(unknown->camera_config);
  EXPECT_FALSE(unknown->life_cycle);
}

// The size limit is inclusive: 4194304 bytes are read, one more is refused. The file at the limit
// is a single long line, which becomes the firmware value; its missing model does not prevent a
// record.
TEST_F(ReadNorvaInfo, UnreadableFilesGiveNoRecord) {
  std::filesystem::create_directory(folder_.path() / "dir.info");
  EXPECT_FALSE(read_norva_info(file("bad.info", "V1\nSN:\xFF\xFE\n")));             // not UTF-8
  EXPECT_FALSE(read_norva_info(file("big.info", std::string(4 * 1024 * 1024 + 1, 'a'))));  // over 4 MiB
  EXPECT_FALSE(read_norva_info(folder_.path() / "dir.info"));
  EXPECT_FALSE(read_norva_info(folder_.path() / "missing.info"));
  EXPECT_TRUE(read_norva_info(file("limit.info", std::string(4 * 1024 * 1024, 'a'))));
}

}  // namespace
}  // namespace norva::handler::camera_files
