#pragma once
// The offset table config/offset.csv: per camera product and drone, the rig type and the two
// lever arms (down lens to the drone's reference point, down lens to the first oblique lens).

#include <QString>
#include <cstdint>
#include <optional>

#include "posemill/csv_reader.h"
#include "posemill/pos_cal.h"

namespace posemill {

class ConfigMgr {
 public:
  struct offset {
    QString Name;
    QString model;  // the row's Type cell, not yet mapped
    QString Drone;
    float down2pos[3] = {0, 0, 0};
    float front2down[3] = {0, 0, 0};
  };

  // Reads the table; a missing or unreadable file gives an empty one.
  explicit ConfigMgr(const QString& path);

  static constexpr std::int32_t kFound = 0;
  static constexpr std::int32_t kNotFound = -1;
  static constexpr std::int32_t kIncomplete = -2;  // the row lacks a Type or lever-arm cell

  // Fills `out` from the first data row whose Name and Drone cells equal the two texts.
  std::int32_t GetOffset(const QString& Name, const QString& Drone, offset& out) const;

 private:
  CsvTable _strData;
  std::int32_t _name = -1, _type = -1, _drone = -1;
  std::int32_t _down2pos_x = -1, _down2pos_y = -1, _down2pos_z = -1;
  std::int32_t _front2down_x = -1, _front2down_y = -1, _front2down_z = -1;
};

// The rig of a Type text ("5", "5.1", "5.0", "1", "1.0", "3", "3.0", "5.2"); exact comparison.
std::optional<PosCal::Model> model_of_type(const QString& type);

}  // namespace posemill
