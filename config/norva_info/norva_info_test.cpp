/*
 * Pins the exact JSON text of Norvainfo and CameraSystemInfo, the log form built from it, and the
 * independence of a clone. Expectations are compared as text, so key order, null against empty,
 * and number formatting all count. The lens helper supplies the lens descriptions used by the
 * filled records.
 */
#include <gtest/gtest.h>

#include "config/codec/codec.h"
#include "config/norva_info/norva_info.h"

namespace norva {
namespace {

OpticalProperties lens(std::uint32_t id, const char* name) {
  OpticalProperties opt;
  opt.id = id;
  opt.name = name;
  opt.image_dimensions = {8192, 5460};
  opt.sensor_size = 35.9;
  opt.focal_length = 35;
  return opt;
}

// An unset optional is written as null, while the plain members show their empty values: "" for
// model and [] for opts. usb_disk is an optional vector, so unset it is null and not [].
TEST(Norvainfo, NewRecordWritesFourteenKeysWithNulls) {
  EXPECT_EQ(codec::to_compact(Norvainfo{}),
            R"({"firmware":null,"version":null,"sn":null,"model":"","drone":null,"after_sale":null,"focal":null,)"
            R"("language":null,"bm":null,"shutter":null,"life_cycle":null,"camera_config":null,"opts":[],"usb_disk":null})");
}

TEST(Norvainfo, FilledRecordAndPayload) {
  Norvainfo info;
  info.firmware = "V1.2.3";
  // The quote inside the serial number checks that text is escaped.
  info.sn = "SN\"01";
  info.model = "PSDK N612 V2";
  // Zero is a set value and must come out as 0, not null.
  info.life_cycle = 0;
  CameraConfig row;
  row.label = "PSDK N612 V2";
  row.model = CameraModel::PSDKN612V2;
  row.cx = 1.5;
  info.camera_config = row;
  info.opts = {lens(1, "q")};
  // A list that is set but empty must be written as [], which the check on the end of the text
  // relies on.
  info.usb_disk = std::vector<Drives>{};
  const std::string json = codec::to_compact(info);
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(json.rfind(R"({"firmware":"V1.2.3","version":null,"sn":"SN\"01","model":"PSDK N612 V2","drone":null,)", 0), 0u);
  EXPECT_NE(json.find(R"("life_cycle":0,"camera_config":{"label":"PSDK N612 V2","model":"PSDKN612V2",)"), std::string::npos);
  EXPECT_NE(json.find(R"("cx":1.5,"cy":null},"opts":[{"@version":null,"Id":1,"Name":"q",)"), std::string::npos);
  EXPECT_TRUE(json.ends_with(R"(],"usb_disk":[]})"));
  // The log's text: the same object, the row's lens arrangement and storage told by name.
  std::string described = json;
  const auto row_at = described.find(R"("camera_config":{)");
  // The 30 is the length of the searched text, "storageType":0,"cameraType":3 with its quotes. The
  // search starts at row_at so that the keys found belong to the configuration row.
  described.replace(described.find(R"("storageType":0,"cameraType":3)", row_at), 30, R"("storageType":"Unite","cameraType":"Five")");
  EXPECT_EQ(describe_norvainfo(info), "Norvainfo " + described);
  Norvainfo other = info;
  other.camera_config->storage_type = StorageType::Apart;
  other.camera_config->camera_type = CameraMode::One;
  EXPECT_NE(describe_norvainfo(other).find(R"("storageType":"Apart","cameraType":"One","sensorWidth":0.0,)"), std::string::npos);
  other.camera_config->camera_type = CameraMode::Three;
  EXPECT_NE(describe_norvainfo(other).find(R"("cameraType":"Three")"), std::string::npos);
  // Without a row, the description must leave null in place and add no names.
  other.camera_config.reset();
  EXPECT_NE(describe_norvainfo(other).find(R"("camera_config":null,)"), std::string::npos);

  CameraSystemInfo payload;
  EXPECT_EQ(codec::to_compact(payload),
            R"({"user_info":null,"norva_info":null,"firmware_info":null,"drives":[],"opts":[],"downloadopt":false})");
  payload.norva_info = info;
  payload.opts = info.opts;
  payload.downloadopt = true;
  payload.firmware_info = EquipmentInfo{};
  const std::string whole = codec::to_compact(payload);
  // The nested record must appear exactly as it does when written alone, hence the reuse of json.
  EXPECT_EQ(whole.rfind(R"({"user_info":null,"norva_info":)" + json + R"(,"firmware_info":{"CameraParameter":null,)", 0), 0u);
  EXPECT_TRUE(whole.ends_with(R"(}],"downloadopt":true})"));
}

TEST(Norvainfo, CloneIsIndependent) {
  Norvainfo source;
  source.model = "NORVA N612";
  source.drone = "M300";
  source.camera_config = CameraConfig{};
  source.opts = {lens(1, "x"), lens(2, "y")};
  source.usb_disk = std::vector<Drives>(1);
  // This text is the snapshot that the source is compared with after the clone has been changed.
  const std::string before = codec::to_compact(source);

  Norvainfo copy = clone_norvainfo(source);
  EXPECT_EQ(codec::to_compact(copy), before);
  // The edits touch each kind of storage: a plain text, an optional, a nested record, a list
  // element, a list's length and a list inside an optional. Sharing any of them would show up in
  // the source's JSON.
  copy.model += " PRO";
  copy.drone.reset();
  copy.camera_config->label = "changed";
  copy.opts[0].name = "z";
  copy.opts.pop_back();
  (*copy.usb_disk)[0].name = "GPS";
  EXPECT_EQ(codec::to_compact(source), before);
}

}  // namespace
}  // namespace norva
