// The position write job: the camera information the tag builders need, the model's
// configuration row, the position calculator when the row asks for it, chunks of 50 rows written
// by at most 5 ExifTool sessions at once; its caller tells the front end of the end through
// created_flight_success.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/camera_model/camera_model.h"
#include "config/norva_info/norva_info.h"
#include "config/position_row/filter_pos.h"
#include "config/result.h"
#include "handler/exiftool/tag_text.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::exiftool {

// The services the job takes from its neighbours, so that each can be given by its owner.
struct PosExifServices {
  // The lens descriptions of the .opt files in a folder; empty when it cannot be read.
  std::function<std::vector<OpticalProperties>(const std::string& folder)> read_opts_by_path;
  // Lens descriptions derived from the configuration table for a camera information record.
  std::function<std::vector<OpticalProperties>(const Norvainfo& info)> read_camera_opts;
  // The rows with their corrected positions from the position calculator.
  std::function<std::vector<FilterPos>(CameraModel model, const std::string& drone, std::vector<FilterPos> rows)>
      pos_to_kv;
  // The setting exiftool_path (none: the bundled program, else PATH).
  std::function<std::optional<std::string>()> exiftool_path_setting;
  // The product's XMP namespace URI setting.
  std::function<std::string()> namespace_uri_setting;
  Clock clock;
};

// The services as this build has them: the .opt files of the folder, substitute descriptions from
// the configuration table, posemill beside the program.
PosExifServices default_pos_exif_services(const runtime::AppHandle& app);

struct PosExifJobOutcome {
  bool ran = false;  // sessions were started
  std::size_t written = 0;
  std::size_t failed = 0;  // rows with copy true that were not written
  std::string first_reason;
};

PosExifJobOutcome start_pos_exif_job(const runtime::AppHandle& app, const std::string& drone, const std::string& sn,
                                     std::vector<OpticalProperties> opts, std::vector<FilterPos> rows,
                                     const runtime::Channel& channel, CameraModel model, bool new_name_mode,
                                     const PosExifServices& services);

// Emits created_flight_success with new_name_mode; a failure to emit is ignored.
void emit_pos_exif_end(const runtime::AppHandle& app, bool new_name_mode);

// The job's failure text for its caller, none when every photo asked for was written.
std::optional<std::string> pos_exif_failure_text(const PosExifJobOutcome& outcome);

// The command body: answers null when the job wrote every photo, else the failure text
// "处理pos写入exif失败,错误信息：…" (unknown model, no configuration row, photos not written).
// created_flight_success (false) follows every job that ran, whatever it wrote.
Result<void> write_pos_exif(const std::string& model, const std::string& drone, const std::string& sn,
                            const std::string& opt_path, std::vector<FilterPos> photos,
                            const runtime::Channel& channel, const runtime::AppHandle& app,
                            const PosExifServices& services);

}  // namespace norva::handler::exiftool
