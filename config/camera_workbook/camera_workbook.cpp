/*
 * Turns an encrypted workbook into camera configurations: the file is read whole, decrypted in
 * memory, opened, and the rows below the header of sheet "config" are mapped by column position. A
 * failure to read, decrypt or open ends the load with no rows. Trouble inside a row never does:
 * defaults fill the gaps, and labels that match no model are collected beside the rows.
 */
#include "config/camera_workbook/camera_workbook.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "config/codec/failure.h"
#include "config/office_crypto/office_crypto.h"
#include "config/xlsx_reader/any_workbook.h"

namespace norva {

namespace {

using xlsx::Cell;

// Needs static lifetime, because at() returns a reference to it for cells past the end of a short
// row.
const Cell kEmpty;

const Cell& at(const std::vector<Cell>& row, std::size_t index) { return index < row.size() ? row[index] : kEmpty; }

// The cell's text when it holds text, `otherwise` when not.
std::string text_or(const Cell& cell, std::string_view otherwise) {
  // A number in a text column is not turned into text; it gives the default.
  return cell.kind == Cell::Kind::text ? cell.text : std::string(otherwise);
}

// The cell's value when it holds a number: a floating-point number, or a whole number stored as an
// integer (as xls and xlsb store them, where xlsx and ods store a float); else `otherwise`.
double number_or(const Cell& cell, double otherwise) {
  if (cell.kind == Cell::Kind::number) return cell.number;
  if (cell.kind == Cell::Kind::integer) return static_cast<double>(cell.integer);
  return otherwise;
}

// The fraction cut off, below 0 giving 0, above the range the largest value, not a number 0.
std::uint32_t to_u32(double value) {
  // NaN fails every comparison, so it is tested by name. Both range checks must precede the cast,
  // which is undefined for values that do not fit: 3.9 gives 3, -5 gives 0.
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(value);
}

// A cell without text counts as on; text other than this one word counts as off.
bool switch_of(const Cell& cell) { return text_or(cell, "是") == "是"; }

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return make_error(codec::io_failure(errno ? errno : ENOENT).message);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return make_error(codec::io_failure(EIO).message);
  return bytes;
}

}  // namespace

CameraConfig camera_config_from_row(const std::vector<Cell>& row) {
  CameraConfig config;
  config.label = at(row, 0).display();
  const auto model = parse_camera_model(config.label);
  // The fallback leaves no trace in the config, which is why rows_of_package parses the label
  // again.
  config.model = model ? *model : CameraModel::NORVAT587PRO;
  const std::string lenses = text_or(at(row, 1), "五镜头");
  config.camera_type = lenses == "单镜头" ? CameraMode::One : lenses == "三镜头" ? CameraMode::Three : CameraMode::Five;
  // A missing cell means Unite, but any other text means Apart.
  config.storage_type = text_or(at(row, 2), "unite") == "unite" ? StorageType::Unite : StorageType::Apart;
  config.sensor_width = number_or(at(row, 3), 0.0);
  config.sensor_height = number_or(at(row, 4), 0.0);
  config.pixel_width = to_u32(number_or(at(row, 5), 0.0));
  config.pixel_height = to_u32(number_or(at(row, 6), 0.0));
  config.pixel_size = number_or(at(row, 7), 0.0);
  config.focal_length = number_or(at(row, 8), 0.0);
  config.side_focal_length = number_or(at(row, 9), 0.0);
  config.life_cycle = to_u32(number_or(at(row, 10), 0.0));
  config.cx = number_or(at(row, 11), 0.0);
  config.cy = number_or(at(row, 12), 0.0);
  config.focal_length35mm = number_or(at(row, 13), 0.0);
  config.in_wayline = switch_of(at(row, 14));
  // Index 15 is not read. A missing rule counts as 1, and whatever is not 2 or 3 after cutting the
  // fraction becomes Sony.
  const std::uint32_t rule = to_u32(number_or(at(row, 16), 1.0));
  config.rule = rule == 3 ? FlightRule::Isolate : rule == 2 ? FlightRule::Temporary : FlightRule::Sony;
  config.write_pos = switch_of(at(row, 17));
  config.in_calculator = switch_of(at(row, 18));
  return config;
}

WorkbookLoad rows_of_package(std::string_view package) {
  WorkbookLoad load;
  auto workbook = xlsx::AnyWorkbook::open(package);
  if (!workbook) {
    load.failure = WorkbookLoad::Failure::open;
    load.error = workbook.error();
    return load;
  }
  const auto range = workbook->sheet_range("config");
  // A workbook without a readable sheet is no failure: the result has no rows and Failure::none.
  if (!range) return load;
  // Starts at 1 to skip the header; an empty sheet never enters the loop.
  for (std::size_t i = 1; i < range->size(); ++i) {
    load.rows.push_back(camera_config_from_row((*range)[i]));
    if (!parse_camera_model(load.rows.back().label)) load.unknown_labels.push_back(load.rows.back().label);
  }
  return load;
}

WorkbookLoad load_config_workbook(const std::filesystem::path& path, std::string_view password) {
  WorkbookLoad load;
  auto file = read_whole_file(path);
  // A read error is carried into the same result, so one check covers both steps and an unreadable
  // file is also reported as Failure::decrypt.
  auto package = file ? office_crypto::decrypt_package(*file, password) : Result<std::string>(make_error(file.error()));
  if (!package) {
    load.failure = WorkbookLoad::Failure::decrypt;
    load.error = package.error();
    return load;
  }
  return rows_of_package(*package);
}

}  // namespace norva
