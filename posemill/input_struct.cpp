/*
 * Builds the list of image items from one of two sources: a POS table with one row per image, or
 * key=value texts that describe a single image. Both first collect raw cells or pairs, then let
 * `update_has_member` decide which optional groups of values are present, and then fill the items
 * through the shared `read_pose`. The table path also checks its columns and row lengths before
 * filling, since the filling step indexes cells directly. If the table path fails, `error` holds
 * the reason and no items remain.
 */
#include "posemill/input_struct.h"

#include <QDebug>
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "posemill/command_line.h"
#include "posemill/image_file_name.h"
#include "posemill/number_text.h"

namespace posemill {

namespace {

const QString kFileMode = QStringLiteral("file");
const QString kKvMode = QStringLiteral("kv");
// Subtracted from the gimbal pitch as read, so an input of 90 becomes 0 and an input of 0 becomes
// -90. Items without gimbal values get -90, the same as an input of 0.
constexpr float kGimbalPitchOffset = 90.0f;

bool has_any(CsvRow header, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return column_index(header, n) >= 0; });
}

// One of these names is enough to switch the meaning of the plain Pitch and Roll columns; see
// `locateColumns`.
bool has_x_columns(CsvRow header) { return has_any(header, {"X_Pitch", "X_Roll", "X_Yaw"}); }

struct Column {
  const char* name;
  int index;
};

// Where the seven values of a pose stand: column indexes (file mode) or keys (kv mode).
template <typename Place>
struct PosePlaces {
  // The places are filled by position and share one type, so swapping two of them, such as the two
  // heights, compiles without complaint and mixes up the values.
  Place latitude, longitude, abs_height, rel_height, pitch, roll, yaw;
};

// Latitude and longitude are read in double precision, the rest in single.
template <typename Place, typename ReadDouble, typename ReadFloat>
PosCal::Pose read_pose(const PosePlaces<Place>& at, ReadDouble read_double, ReadFloat read_float) {
  PosCal::Pose pose;
  pose.latitude = read_double(at.latitude);
  pose.longitude = read_double(at.longitude);
  pose.abs_height = read_float(at.abs_height);
  pose.rel_height = read_float(at.rel_height);
  pose.pitch = read_float(at.pitch);
  pose.roll = read_float(at.roll);
  pose.yaw = read_float(at.yaw);
  return pose;
}

}  // namespace

inputStruct::inputStruct(const QString& path, const QString& mode_) : mode(mode_), source(path) {
  strData = read_csv_file(path);
  if (strData.empty()) {
    error = QStringLiteral("Input file is empty or cannot be read: %1").arg(path);
  } else {
    // The first row is the header, so a file with only a header gives zero images and can still
    // pass the checks.
    image_count = static_cast<std::uint32_t>(strData.rowCount() - 1);
    const CsvRow header = strData.row(0);
    // A blank first line is a row without cells, so there are no names to look up; `checkTable`
    // then reports the missing column.
    if (!header.empty()) {
      for (const std::string_view cell : header) qDebug() << QString::fromUtf8(cell.data(), static_cast<int>(cell.size()));
      locateColumns(header);
    }
    const std::pair<const char*, int> indexes[] = {
        {"idx_Id", idx_Id}, {"idx_Camera", idx_Camera}, {"idx_Group", idx_Group},
        {"idx_pose_latitude", idx_pose_latitude}, {"idx_pose_longitude", idx_pose_longitude},
        {"idx_pose_abs_height", idx_pose_abs_height}, {"idx_pose_rel_height", idx_pose_rel_height},
        {"idx_drone_pitch", idx_drone_pitch}, {"idx_drone_roll", idx_drone_roll}, {"idx_drone_yaw", idx_drone_yaw},
        {"idx_gimbal_pitch", idx_gimbal_pitch}, {"idx_gimbal_roll", idx_gimbal_roll},
        {"idx_gimbal_yaw", idx_gimbal_yaw}, {"idx_servo", idx_servo}, {"idx_P_lat", idx_P_lat},
        {"idx_P_lng", idx_P_lng}, {"idx_P_alt_height", idx_P_alt_height}, {"idx_P_abs_height", idx_P_abs_height},
        {"idx_P_Pitch", idx_P_Pitch}, {"idx_P_Roll", idx_P_Roll}, {"idx_P_Yaw", idx_P_Yaw},
        {"idx_debug", idx_debug}};
    for (const auto& [name, value] : indexes) qDebug() << name << ":" << value;
    // The order matters: the flags come from the column indexes, the check uses the flags to
    // decide which columns are required, and filling relies on both.
    update_has_member();
    error = checkTable();
    if (error.isEmpty()) fillItemsFromTable();
  }
  // Filling can stop halfway at a bad camera number, so items already built are dropped here
  // together with the count.
  if (!error.isEmpty()) {
    image_count = 0;
    items.clear();
  }
  qDebug() << "strData.rowCount: " << static_cast<qulonglong>(strData.rowCount());
}

// Finds each column by its exact header name; a name that is absent gives -1.
void inputStruct::locateColumns(CsvRow header) {
  idx_Id = column_index(header, "Id");
  idx_Camera = column_index(header, "Camera");
  idx_Group = column_index(header, "Group");
  idx_pose_latitude = column_index(header, "Lat");
  idx_pose_longitude = column_index(header, "Lon");
  idx_pose_abs_height = column_index(header, "AbsAlt");
  idx_pose_rel_height = column_index(header, "RltAlt");
  if (!has_x_columns(header)) {
    idx_drone_pitch = column_index(header, "Pitch");
    idx_drone_roll = column_index(header, "Roll");
    idx_drone_yaw = column_index(header, "Yaw");
  } else {
    // In this layout the drone's pitch and roll have the X_ prefix, while the plain Pitch and Roll
    // belong to the gimbal. Yaw is the other way round: plain for the drone, X_Yaw for the gimbal.
    idx_drone_pitch = column_index(header, "X_Pitch");
    idx_drone_roll = column_index(header, "X_Roll");
    idx_drone_yaw = column_index(header, "Yaw");
    idx_gimbal_pitch = column_index(header, "Pitch");
    idx_gimbal_roll = column_index(header, "Roll");
    idx_gimbal_yaw = column_index(header, "X_Yaw");
  }
  idx_servo = column_index(header, "Servo");
  idx_P_lat = column_index(header, "P_Lat");
  idx_P_lng = column_index(header, "P_Lon");
  idx_P_alt_height = column_index(header, "P_RltAlt");
  idx_P_abs_height = column_index(header, "P_AbsAlt");
  idx_P_Pitch = column_index(header, "P_Pitch");
  idx_P_Roll = column_index(header, "P_Roll");
  idx_P_Yaw = column_index(header, "P_Yaw");
  idx_debug = column_index(header, "Debug");
}

// Every column that the reading and the output cut need must exist, and every data row must
// reach it.
QString inputStruct::checkTable() const {
  // Needed for the message only: it must name the header text that was searched for, which differs
  // between the two layouts.
  const bool x_layout = has_x_columns(strData.row(0));
  std::vector<Column> needed = {
      {"Id", idx_Id}, {"Camera", idx_Camera}, {"Group", idx_Group}, {"Lat", idx_pose_latitude},
      {"Lon", idx_pose_longitude}, {"AbsAlt", idx_pose_abs_height}, {"RltAlt", idx_pose_rel_height},
      {x_layout ? "X_Pitch" : "Pitch", idx_drone_pitch}, {x_layout ? "X_Roll" : "Roll", idx_drone_roll},
      {"Yaw", idx_drone_yaw}};
  // A single gimbal column sets the flag, so this is where the other two become mandatory.
  if (has_gimbal) {
    needed.insert(needed.end(), {{"Pitch", idx_gimbal_pitch}, {"Roll", idx_gimbal_roll}, {"X_Yaw", idx_gimbal_yaw}});
  }
  // Servo is optional, but once the column exists every row must be long enough to hold it.
  if (idx_servo >= 0) needed.push_back({"Servo", idx_servo});
  if (has_image_pos) {
    needed.insert(needed.end(), {{"P_Lat", idx_P_lat}, {"P_Lon", idx_P_lng}, {"P_RltAlt", idx_P_alt_height},
                                 {"P_AbsAlt", idx_P_abs_height}, {"P_Pitch", idx_P_Pitch}, {"P_Roll", idx_P_Roll},
                                 {"P_Yaw", idx_P_Yaw}});
  }
  // The rightmost column that is read sets the row length; the order of the columns in the file is
  // free.
  int widest = -1;
  for (const Column& column : needed) {
    if (column.index < 0) return QStringLiteral("Column %1 missing in input file!").arg(QLatin1String(column.name));
    widest = std::max(widest, column.index);
  }
  if (idx_debug < 0) return QStringLiteral("Column Debug missing in input file!");
  // With Debug at index 0, the `idx_debug - 1` used below would be negative.
  if (idx_debug < 1) return QStringLiteral("Column Debug must not be the first column of the input file!");
  // The output keeps the cells before idx_debug - 1; the Debug cell itself is never read.
  const std::size_t min_cells = static_cast<std::size_t>(std::max(widest + 1, idx_debug - 1));
  for (std::size_t r = 1; r < strData.rowCount(); ++r) {
    // A blank line between or after the data rows has no cells and therefore fails here. The row
    // number in the message counts from 1 at the first data row.
    if (strData.row(r).size() < min_cells) {
      return QStringLiteral("Input row %1 has %2 cells, %3 needed!").arg(r).arg(strData.row(r).size()).arg(min_cells);
    }
  }
  return QString();
}

// Runs only after `checkTable` has passed, because the cells are fetched without a bounds check.
void inputStruct::fillItemsFromTable() {
  const bool servo = hasServo();
  const PosePlaces<int> drone_columns{idx_pose_latitude, idx_pose_longitude, idx_pose_abs_height,
                                      idx_pose_rel_height, idx_drone_pitch, idx_drone_roll, idx_drone_yaw};
  // The absolute height comes before the relative one, here `idx_P_alt_height`, to match the field
  // order of PosePlaces.
  const PosePlaces<int> image_columns{idx_P_lat, idx_P_lng, idx_P_abs_height, idx_P_alt_height,
                                      idx_P_Pitch, idx_P_Roll, idx_P_Yaw};
  items.resize(image_count);
  for (std::uint32_t i = 0; i < image_count; ++i) {
    // Item 0 comes from row 1, just below the header.
    const CsvRow row = strData.row(i + 1);
    auto cell = [row](int index) { return row[static_cast<std::size_t>(index)]; };
    auto cell_double = [&](int index) { return text_to_double(cell(index)); };
    auto cell_float = [&](int index) { return text_to_float(cell(index)); };
    item& it = items[i];
    it.Id = text_to_int(cell(idx_Id));
    it.Camera = text_to_int(cell(idx_Camera));
    it.Group = text_to_int(cell(idx_Group));
    if (!lens_letter(static_cast<std::uint8_t>(it.Camera))) {
      error = QStringLiteral("Camera %1 in input row %2 is not a lens number 1 to 5!").arg(it.Camera).arg(i + 1);
      // Leaves the items half filled; the constructor sees `error` and clears them.
      return;
    }
    it.pose = read_pose(drone_columns, cell_double, cell_float);
    if (has_gimbal) {
      it.gimbal.pitch = cell_float(idx_gimbal_pitch) - kGimbalPitchOffset;
      it.gimbal.roll = cell_float(idx_gimbal_roll);
      it.gimbal.yaw = cell_float(idx_gimbal_yaw);
    } else {
      it.gimbal = PosCal::Euler{-kGimbalPitchOffset, 0, 0};
    }
    if (servo) it.servo = cell_float(idx_servo);
    if (has_image_pos) {
      it.has_image_pos = true;
      it.img_pose = read_pose(image_columns, cell_double, cell_float);
    }
  }
}

// Takes texts such as "Id=7" and always makes exactly one item. The original texts are joined
// again with commas to serve as `source`.
inputStruct::inputStruct(const QStringList& texts, const QString& mode_)
    : mode(mode_), source(texts.join(QLatin1Char(','))) {
  image_count = 1;
  items.resize(1);
  for (const QString& text : texts) {
    // Empty pieces are skipped, so "Lat=" has one part and is ignored, as is "a=b=c" with three.
    // Such a key then counts as absent.
    const QStringList parts = text.split(QLatin1Char('='), Qt::SkipEmptyParts);
    if (parts.size() == 2) kv.insert(parts.at(0), parts.at(1));
  }
  for (auto it = kv.cbegin(); it != kv.cend(); ++it) qDebug() << it.key() << "->" << it.value();
  update_has_member();
  fillItemFromPairs();
}

// An absent key is no error here: coordinates, heights and angles fall back to 0, and Id, Camera
// and Group to -1.
void inputStruct::fillItemFromPairs() {
  auto text = [this](const char* key) -> std::string {
    const auto it = kv.constFind(QLatin1String(key));
    return it == kv.cend() ? std::string() : it.value().toStdString();
  };
  auto number = [&](const char* key) { return kv.contains(QLatin1String(key)) ? text_to_double(text(key)) : 0.0; };
  auto single = [&](const char* key) { return kv.contains(QLatin1String(key)) ? text_to_float(text(key)) : 0.0f; };
  auto whole = [&](const char* key) { return kv.contains(QLatin1String(key)) ? text_to_int(text(key)) : -1; };
  auto pose_from = [&](const PosePlaces<const char*>& keys) { return read_pose(keys, number, single); };

  item& it = items.front();
  it.Id = whole("Id");
  it.Camera = whole("Camera");
  it.Group = whole("Group");
  // With gimbal keys present, the plain Pitch and Roll describe the gimbal and the X_ keys the
  // drone, as in the table layout. If Pitch is absent, the gimbal pitch is 0 - 90 = -90.
  if (has_gimbal) {
    it.pose = pose_from({"Lat", "Lon", "AbsAlt", "RltAlt", "X_Pitch", "X_Roll", "Yaw"});
    it.gimbal.pitch = single("Pitch") - kGimbalPitchOffset;
    it.gimbal.roll = single("Roll");
    it.gimbal.yaw = single("X_Yaw");
  } else {
    it.pose = pose_from({"Lat", "Lon", "AbsAlt", "RltAlt", "Pitch", "Roll", "Yaw"});
    it.gimbal = PosCal::Euler{-kGimbalPitchOffset, 0, 0};
  }
  if (hasServo()) it.servo = single("Servo");
  if (has_image_pos) {
    it.has_image_pos = true;
    it.img_pose = pose_from({"P_Lat", "P_Lon", "P_AbsAlt", "P_RltAlt", "P_Pitch", "P_Roll", "P_Yaw"});
  }
}

// The two groups follow different rules: an image pose counts only when all seven values are
// present, while a single gimbal value is enough to turn the gimbal on. A mode other than "file"
// or "kv" leaves both flags as they were.
void inputStruct::update_has_member() {
  if (mode == kFileMode) {
    if (idx_P_lat >= 0 && idx_P_lng >= 0 && idx_P_alt_height >= 0 && idx_P_abs_height >= 0 && idx_P_Pitch >= 0 &&
        idx_P_Roll >= 0 && idx_P_Yaw >= 0) {
      has_image_pos = true;
    }
    // `locateColumns` looks these three up only when the header has an X_ column, so a plain Pitch
    // column alone does not count as a gimbal.
    has_gimbal = idx_gimbal_pitch >= 0 || idx_gimbal_roll >= 0 || idx_gimbal_yaw >= 0;
  } else if (mode == kKvMode) {
    const char* pose_keys[] = {"P_Lat", "P_Lon", "P_RltAlt", "P_AbsAlt", "P_Pitch", "P_Roll", "P_Yaw"};
    if (std::all_of(std::begin(pose_keys), std::end(pose_keys),
                    [this](const char* key) { return kv.contains(QLatin1String(key)); })) {
      has_image_pos = true;
    }
    // Only the X_ keys are tested, because a plain Pitch or Roll without them belongs to the
    // drone.
    has_gimbal = kv.contains(QStringLiteral("X_Pitch")) || kv.contains(QStringLiteral("X_Roll")) ||
                 kv.contains(QStringLiteral("X_Yaw"));
  }
}

bool inputStruct::hasServo() const {
  // Modes other than "file" are answered from the key=value pairs.
  if (mode == kFileMode) return idx_servo != -1;
  return kv.contains(QStringLiteral("Servo"));
}

inputStruct getInputStruct() {
  if (Main::mode == kFileMode) return inputStruct(Main::posFileName, Main::mode);
  // Here `posFileName` holds the pairs themselves, as in "Id=1,Camera=2". Only the outer white
  // space is trimmed, so a space after a comma becomes part of the next key. Empty pieces between
  // commas are passed on and ignored by the constructor.
  return inputStruct(Main::posFileName.trimmed().split(QLatin1Char(','), Qt::KeepEmptyParts), Main::mode);
}

}  // namespace posemill
