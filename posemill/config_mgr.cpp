/*
 * Looks up the camera offsets of a product and drone in a CSV table, and maps the type text found
 * there to a camera model. The table is read once and its columns are found by their header names,
 * so their order in the file is free. Each lookup then scans the rows and reports by its return
 * code whether a row was found and complete.
 */
#include "posemill/config_mgr.h"

#include <algorithm>
#include <string_view>

#include "posemill/number_text.h"

namespace posemill {

namespace {

// An empty table has no header row to search, so it gives -1, which `cell_at` turns into a null
// cell.
std::int32_t column_of(const CsvTable& table, std::string_view name) {
  return table.empty() ? -1 : column_index(table.row(0), name);
}

// Null stands for both a missing column and a row too short to reach it; the lookup treats the two
// alike.
const std::string_view* cell_at(CsvRow row, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < row.size() ? &row[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

ConfigMgr::ConfigMgr(const QString& path) : _strData(read_csv_file(path)) {
  _name = column_of(_strData, "Name");
  _type = column_of(_strData, "Type");
  _drone = column_of(_strData, "Drone");
  _down2pos_x = column_of(_strData, "downToPos.x");
  _down2pos_y = column_of(_strData, "downToPos.y");
  _down2pos_z = column_of(_strData, "downToPos.z");
  _front2down_x = column_of(_strData, "frontToDown.x");
  _front2down_y = column_of(_strData, "frontToDown.y");
  _front2down_z = column_of(_strData, "frontToDown.z");
}

// `out.Name` and `out.Drone` are set whatever the result; the model and the offsets are written
// only with `kFound`.
std::int32_t ConfigMgr::GetOffset(const QString& Name, const QString& Drone, offset& out) const {
  out.Name = Name;
  out.Drone = Drone;
  const std::string name = Name.toStdString();
  const std::string drone = Drone.toStdString();
  // Row 0 is the header. The comparison is exact, upper and lower case included, and the first
  // matching row decides.
  for (std::size_t r = 1; r < _strData.rowCount(); ++r) {
    const CsvRow row = _strData.row(r);
    const std::string_view* name_cell = cell_at(row, _name);
    const std::string_view* drone_cell = cell_at(row, _drone);
    if (!name_cell || !drone_cell || *name_cell != name || *drone_cell != drone) continue;

    const std::string_view* type = cell_at(row, _type);
    const std::string_view* arms[] = {cell_at(row, _down2pos_x),   cell_at(row, _down2pos_y),   cell_at(row, _down2pos_z),
                                 cell_at(row, _front2down_x), cell_at(row, _front2down_y), cell_at(row, _front2down_z)};
    if (!type || std::any_of(std::begin(arms), std::end(arms), [](const std::string_view* c) { return !c; })) {
      // A later complete row with the same name and drone is not tried.
      return kIncomplete;
    }
    out.model = QString::fromUtf8(type->data(), static_cast<int>(type->size()));
    for (int i = 0; i < 3; ++i) {
      out.down2pos[i] = text_to_float(*arms[i]);
      // The first three cells are down2pos, the next three front2down: for i = 1 these are cells 1
      // and 4, both y.
      out.front2down[i] = text_to_float(*arms[3 + i]);
    }
    return kFound;
  }
  return kNotFound;
}

// Types are compared as text, not as numbers: "5", "5.0" and "5.1" share one model, "5.2" has its
// own, and "5.00" gives nothing.
std::optional<PosCal::Model> model_of_type(const QString& type) {
  static const std::pair<const char*, PosCal::Model> kRigs[] = {
      {"5", PosCal::FIVE_CAMERA},   {"5.1", PosCal::FIVE_CAMERA},     {"5.0", PosCal::FIVE_CAMERA},
      {"1", PosCal::SINGLE_CAMERA}, {"1.0", PosCal::SINGLE_CAMERA},   {"3", PosCal::TRIPLE_CAMERA},
      {"3.0", PosCal::TRIPLE_CAMERA}, {"5.2", PosCal::FIVE_CAMERA2}};
  for (const auto& [text, model] : kRigs) {
    if (type == QLatin1String(text)) return model;
  }
  return std::nullopt;
}

}  // namespace posemill
