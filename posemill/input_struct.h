#pragma once
// The images of one run, read from a POS file (file mode) or from one text of key=value pairs
// (kv mode), with the facts that steer the run: whether every image carries its own pose, whether
// gimbal angles are given apart from the drone's attitude, whether a servo angle is given.

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "posemill/csv_reader.h"
#include "posemill/pos_cal.h"

namespace posemill {

struct inputStruct {
  struct item {
    int Id = 0;
    int Camera = 0;  // lens number, 1-based
    int Group = 0;
    PosCal::Pose pose;     // the drone's position and attitude
    PosCal::Euler gimbal;  // pitch, roll, yaw in degrees
    float servo = 0;       // only when hasServo()
    bool has_image_pos = false;
    PosCal::Pose img_pose;  // the image's given pose (the P_ values)
  };

  // File mode: reads the CSV file at `path`.
  inputStruct(const QString& path, const QString& mode);
  // kv mode: `texts` are the comma-separated pieces of the key=value text.
  inputStruct(const QStringList& texts, const QString& mode);

  void update_has_member();
  bool hasServo() const;

  // Writes the result table for `poses` (one per item) to `out`.
  void append(std::FILE* out, const std::vector<PosCal::Pose>& poses, bool has_image_pos) const;

  QString mode;
  QString source;  // the POS file path or the key=value text
  // Why this input cannot be used (a column missing, a row too short, no header, a camera
  // number outside 1..5); empty when it can. Items are only filled when it is empty.
  QString error;

  std::uint32_t image_count = 0;
  std::vector<item> items;
  CsvTable strData;
  QMap<QString, QString> kv;
  bool has_image_pos = false;
  bool has_gimbal = false;

  int idx_Id = -1, idx_Camera = -1, idx_Group = -1;
  int idx_pose_latitude = -1, idx_pose_longitude = -1, idx_pose_abs_height = -1, idx_pose_rel_height = -1;
  int idx_drone_pitch = -1, idx_drone_roll = -1, idx_drone_yaw = -1;
  int idx_gimbal_pitch = -1, idx_gimbal_roll = -1, idx_gimbal_yaw = -1;
  int idx_servo = -1, idx_debug = -1;
  int idx_P_lat = -1, idx_P_lng = -1, idx_P_alt_height = -1, idx_P_abs_height = -1;
  int idx_P_Pitch = -1, idx_P_Roll = -1, idx_P_Yaw = -1;

 private:
  void locateColumns(CsvRow header);
  QString checkTable() const;
  void fillItemsFromTable();
  void fillItemFromPairs();
};

// The input named on the command line (Main::mode, Main::posFileName).
inputStruct getInputStruct();

}  // namespace posemill
