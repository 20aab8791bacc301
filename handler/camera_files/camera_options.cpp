/*
 * Supplies the optical properties of a camera's lenses in two ways. find_opt_files parses the .opt
 * files in a folder, while read_camera_opts derives one record per lens from the model's
 * configuration row. That row's camera_type sets the number of lenses, and a missing row counts as
 * type 1. Failures differ too: the folder search returns an error in place of its records, whereas
 * read_camera_opts logs an unknown model and returns an empty list.
 */
#include "handler/camera_files/camera_options.h"

#include <dirent.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "handler/camera_xml/read_opt_xml.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_files/camera_file_read.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_files {
namespace {

using logger::Level;
using logger::log_message;

// A decimal number written whole, as the camera reports its focal length ("8.8").
std::optional<double> read_decimal(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "8.8" gives 8.8, but "8.8mm" leaves characters over and gives
  // nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::uint8_t camera_type_of(const std::optional<CameraConfig>& row) {
  return row ? static_cast<std::uint8_t>(row->camera_type) : 1;
}

}  // namespace

Result<std::vector<OpticalProperties>> find_opt_files(const std::filesystem::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return make_error(std::strerror(errno));
  std::vector<OpticalProperties> records;
  std::optional<std::string> failure;
  // readdir returns null both at the end and on failure, and only errno tells the two apart, so it
  // is cleared before each call.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() >= 4 && name.ends_with(".opt")) {
      const auto path = folder / std::string(name);
      std::error_code error;
      // When the size cannot be read, file_size returns the largest value and sets error; testing
      // !error keeps that from being reported as too large and leaves the file to read_opt_xml.
      if (std::filesystem::file_size(path, error) > kCameraFileLimit && !error) {
        failure = path.string() + ": 文件超过4MiB";
        break;
      }
      auto record = camera_xml::read_opt_xml(path.string());
      if (!record) {
        // One bad file ends the search, and the records gathered so far are dropped.
        failure = record.error();
        break;
      }
      records.push_back(std::move(record).value());
    }
    errno = 0;
  }
  // Taken before closedir, which may change errno. After a break errno does not come from readdir,
  // so an earlier failure takes precedence.
  if (!failure && errno != 0) failure = std::strerror(errno);
  ::closedir(dir);
  if (failure) return make_error(std::move(*failure));
  return records;
}

std::optional<CameraConfig> find_camera_config(CameraModel model) {
  return camera_configs::camera_configs().first_of(model);
}

std::uint8_t lookup_camera_type(CameraModel model) {
  return camera_type_of(find_camera_config(model));
}

std::vector<OpticalProperties> read_camera_opts(const Norvainfo& info) {
  const auto model = parse_camera_model(info.model);
  if (!model) {
    log_message(Level::error, "未知相机类型：" + info.model + ",报错信息：" + model.error());
    return {};
  }
  static constexpr std::array<std::string_view, 5> kFive = {"q", "h", "x", "y", "z"};
  static constexpr std::array<std::string_view, 3> kThree = {"x", "y", "z"};
  static constexpr std::array<std::string_view, 1> kOne = {"x"};
  // One look-up of the configuration table serves the lens count and every lens.
  const auto row = find_camera_config(*model);
  const std::uint8_t type = camera_type_of(row);
  const std::span<const std::string_view> lenses = type == 3 ? std::span<const std::string_view>(kFive)
                                                  : type == 2 ? std::span<const std::string_view>(kThree)
                                                              : std::span<const std::string_view>(kOne);
  const bool one_lens = lenses.size() == 1;
  std::vector<OpticalProperties> records;
  for (std::size_t i = 0; i < lenses.size(); ++i) {
    OpticalProperties record;
    // No row means type 1, so the result is then one record with default values, not an empty
    // list.
    if (row) {
      record.name = std::string(lenses[i]);
      record.image_dimensions = {row->pixel_width, row->pixel_height};
      record.sensor_size = row->sensor_width;
      if (one_lens) {
        // Only a single lens uses the focal length in info; absent or unreadable text gives 0.
        record.focal_length = info.focal ? read_decimal(*info.focal).value_or(0.0) : 0.0;
      } else {
        // The choice goes by position, so reordering kFive or kThree would give focal_length to
        // another lens.
        record.focal_length = i == 2 ? row->focal_length : row->side_focal_length;
      }
      record.principal_point = {row->cx.value_or(0.0), row->cy.value_or(0.0)};
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<std::reference_wrapper<const CameraConfig>> filter_by_camera(const std::vector<CameraConfig>& rows,
                                                                         CameraModel model) {
  // The result refers into rows, which must outlive it and not be resized meanwhile.
  std::vector<std::reference_wrapper<const CameraConfig>> found;
  for (const auto& row : rows) {
    if (row.model == model) found.emplace_back(row);
  }
  return found;
}

}  // namespace norva::handler::camera_files
