/*
 * Names the photo rows of a flight, then writes its offset files and the workbook of the parent
 * folder, and last hands the rows to the geotagging job. Naming comes first because the later
 * steps work on the named rows. Failures of the files are only logged, while an unknown model or
 * unwritten photos decide the answer.
 */
#include "handler/copy_file/created_flight.h"

#include <filesystem>

#include "config/camera_model/camera_model.h"
#include "config/file_name/plain_file_name.h"
#include "handler/copy_file/offset_files.h"
#include "handler/copy_file/photo_names.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/camera_photo_listing.h"

namespace norva::handler::copy_file {
namespace {

using logger::Level;
using logger::log_message;

}  // namespace

Result<void> created_flight(FlightInfo flight, const runtime::Channel& channel, const runtime::AppHandle& app,
                            const CopyServices& services, const exiftool::PosExifServices& exif_services) {
  if (!flight.filterPhotos) return {};
  std::vector<FilterPos>& rows = *flight.filterPhotos;
  const std::string number = flight_number_text(flight.label);
  // Rows that cannot be named are not written; they count as failures in the answer below.
  std::size_t unnamed = 0;
  std::string first_unnamed_reason;
  for (FilterPos& row : rows) {
    const std::string folder = row.directory.value_or(flight.path);
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) std::filesystem::create_directories(folder, error);
    auto photo = photo_file_name(number, row);
    if (!photo) {
      log_message(Level::error, "照片行" + row.row_id.value_or("") + "未写入: " + photo.error());
      row.copy = false;
      // Only the first refusal's reason is kept, while the count goes on for the answer at the
      // end.
      if (unnamed++ == 0) first_unnamed_reason = photo.error();
      continue;
    }
    row.file_name = photo->name;
    row.copy = true;
  }

  const std::string sn = flight.sn.value_or("");
  std::vector<OpticalProperties> opts;
  // The sn becomes part of a path, so one that is not a plain name is not joined; the optical
  // properties then stay empty and the files are still written.
  if (sn.empty() || file_name::is_plain(sn)) {
    opts = exif_services.read_opts_by_path(read_photos::join_path(flight.path, sn));
  } else {
    log_message(Level::error, "架次" + flight.id + "的sn不能用作文件夹名: " + sn);
  }
  (void)write_cc_offset_file(flight.path, sorted_by_row_id(rows), opts, services.write_block_import_workbook);
  if (const auto parent = parent_folder(flight.path); !parent) {
    log_message(Level::error, "生成总cc文件,上级路径不存在" + logger::debug_quoted(flight.path));
  } else if (auto written = services.write_block_import_workbook(*parent, rows, true, 1, opts); !written) {
    log_message(Level::error, "生成总cc文件失败,报错信息" + written.error());
  }

  // Without a model there is nothing to tag: the call succeeds and no end event is sent.
  if (!flight.model) return {};
  auto model = parse_camera_model(*flight.model);
  if (!model) {
    log_message(Level::error, "处理pos写入exif失败,相机型号错误：" + model.error());
    return make_error("处理pos写入exif失败,相机型号错误：" + model.error());
  }
  // Rows and properties are moved away here, so whatever needs them must come before.
  auto outcome = exiftool::start_pos_exif_job(app, flight.drone.value_or(""), sn, std::move(opts), std::move(rows),
                                              channel, *model, true, exif_services);
  // With 2 unnamed rows and 1 failed write the answer counts 3 failures.
  if (outcome.ran && unnamed > 0) {
    outcome.failed += unnamed;
    outcome.first_reason = first_unnamed_reason;  // those rows were refused before any was written
  }
  // One outcome for the page: success only when every photo was written, else the failure alone.
  if (auto failure = exiftool::pos_exif_failure_text(outcome)) return make_error(*failure);
  exiftool::emit_pos_exif_end(app, true);
  return {};
}

}  // namespace norva::handler::copy_file
