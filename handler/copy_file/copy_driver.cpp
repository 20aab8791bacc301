#include "handler/copy_file/copy_driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>

#include "config/codec/failure.h"
#include "config/file_name/plain_file_name.h"
#include "config/flights/flight_lists.h"
#include "handler/camera_state/camera_state.h"
#include "handler/copy_file/copy_control.h"
#include "handler/copy_file/copy_job.h"
#include "handler/copy_file/copy_task.h"
#include "handler/copy_file/exif_dispatch.h"
#include "handler/copy_file/offset_files.h"
#include "handler/copy_file/photo_copy.h"
#include "handler/copy_file/photo_names.h"
#include "handler/db/pos_rows.h"
#include "handler/exiftool/exiftool_program.h"
#include "handler/exiftool/tag_builders.h"
#include "handler/local_flights/local_flights.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/camera_photo_listing.h"
#include "handler/runtime/task_group.h"
#include "platform/files/replace_file.h"

namespace norva::handler::copy_file {
namespace {

namespace fs = std::filesystem;
using logger::Level;
using logger::log_message;

// One extra copy of a flight: its position file, or its camera information folder.
struct AttachmentCopy {
  std::string flight_id;
  std::string source;
  std::string target;
  std::string disk;  // the mount point of the camera disk that holds the source; empty when unknown
  bool folder_optional = false;  // a camera without this folder has nothing to copy
};

// Copies a file or a folder tree (links are skipped). A file that cannot be copied is noted as the
// flight's failure, like a photo's; a camera information folder the camera does not have is not.
void copy_attachment(const AttachmentCopy& copy, ByteCounter& copied, CopyFailures& failures) {
  auto failed = [&](const std::string& source, const std::string& target, const std::string& text) {
    if (copy_stop_requested()) return;
    const PhotoFailure failure = classify_failure(text, source, copy.disk, target);
    log_message(Level::error, failure.reason);
    failures.record_file(copy.flight_id, {source, failure.reason, failure.passing});
  };
  struct stat info {};
  if (::lstat(copy.source.c_str(), &info) != 0) {
    const int error = errno;
    if (!copy.folder_optional || (!copy.disk.empty() && disk_gone(copy.disk))) {
      failed(copy.source, copy.target, "复制文件" + copy.source + ",失败: " + codec::io_failure(error).text());
    }
    return;
  }
  std::error_code error;
  if (S_ISREG(info.st_mode)) {
    fs::create_directories(fs::path(copy.target).parent_path(), error);
    if (error) {
      failed(copy.source, copy.target, "文件夹创建失败: " + codec::io_failure(error.value()).text());
    } else if (auto done = copy_one_file(copy.source, copy.target, copied); !done) {
      failed(copy.source, copy.target, "复制文件" + copy.source + ",失败: " + done.error());
    }
  } else if (S_ISDIR(info.st_mode)) {
    fs::create_directories(copy.target, error);
    if (error) {
      failed(copy.source, copy.target, "文件夹创建失败: " + codec::io_failure(error.value()).text());
      return;
    }
    // A killed earlier copy of the folder may have left its temporaries there.
    remove_stale_temporaries_below(copy.target);
    copy_dir_recursive(copy.source, copy.target, copied, copy_stop_requested,
                       [&](const fs::path& source, const fs::path& target, const std::string& text) {
                         failed(source.string(), target.string(), "复制文件" + source.string() + ",失败: " + text);
                       });
  }
}

// The flight's position file and camera information folder, by the camera's storage kind.
std::vector<AttachmentCopy> attachments_of(const FlightInfo& entry, const std::vector<FlightPath>& disks,
                                           StorageType storage, const runtime::AppHandle& app) {
  const auto data_disk = std::find_if(disks.begin(), disks.end(), [](const FlightPath& d) { return d.camera == 0; });
  if (data_disk == disks.end()) return {};
  const std::string sn = entry.sn.value_or("none");
  if (!file_name::is_plain(entry.label) || !file_name::is_plain(sn)) {
    log_message(Level::error, "架次" + entry.id + "的label或sn不能用作文件名,未拷贝pos文件和相机信息");
    return {};
  }
  const std::string drive = app.volumes ? platform::drive_id(app.volumes->list(), data_disk->disk) : std::string();
  std::vector<AttachmentCopy> copies;
  const std::string pos_source = storage != StorageType::Unite ? data_disk->disk : data_disk->path;
  copies.push_back({entry.id, pos_source, read_photos::join_path(entry.path, entry.label + ".txt"), drive, false});
  if (drive.empty()) {
    log_message(Level::error, "未找到" + data_disk->disk + "所在的磁盘,未拷贝相机信息");
  } else {
    const std::string folder = storage != StorageType::Unite ? "cameraInfo" : "app";
    copies.push_back({entry.id, read_photos::join_path(drive, folder), read_photos::join_path(entry.path, sn), drive, true});
  }
  return copies;
}

constexpr const char* kNothingToCopy = "没有可拷贝的架次: 所选架次不在待拷贝的本地架次中或已拷贝完成";

struct DriverRun {
  runtime::AppHandle app;
  std::shared_ptr<db::DbPool> pool;
  CopyCounters counters;
  ResultSender results;
  JobSender jobs;
  bool write_pos = false;
  std::shared_ptr<const Norvainfo> camera;
  runtime::TaskGroup* tasks = nullptr;
  std::shared_ptr<CopyFailures> failures;
};

// The raw photos of the camera that the call names for the flight, as the page read them from the
// camera, for a first copy and a continue alike. The flight's own folder is the target, never the
// camera: a file there (a killed copy's temporary above all) is not one to copy.
std::vector<std::string> camera_raw_photos(const FlightInfo& called, const std::string& flight_folder) {
  std::vector<std::string> raw = called.rawPhotos.value_or(std::vector<std::string>{});
  const std::string inside = flight_folder.ends_with('/') ? flight_folder : flight_folder + "/";
  std::erase_if(raw, [&](const std::string& path) {
    return path.starts_with(inside) || platform::is_copy_temporary(path);
  });
  return raw;
}

// Starts the photo tasks of one flight; `stored_rows` are every stored photo row of the run.
void copy_one_flight(const FlightInfo& entry, const std::vector<FlightPath>& disks,
                     const std::vector<std::string>& raw_photos, const std::vector<FilterPos>& stored_rows,
                     const DriverRun& run) {
  const std::vector<FilterPos> rows = select_flight_rows(stored_rows, entry.id);
  *run.counters.photos += static_cast<std::uint64_t>(
      std::count_if(rows.begin(), rows.end(), [](const FilterPos& row) { return row.includes == true; }));
  // Temporaries of a killed earlier copy go before anything is written beside them.
  std::set<std::string> folders;
  for (const FilterPos& row : rows) {
    if (row.directory) folders.insert(*row.directory);
  }
  // A killed final phase may have left a workbook's temporary in the flight folder or above it.
  folders.insert(entry.path);
  if (const auto parent = parent_folder(entry.path)) folders.insert(*parent);
  for (const std::string& folder : folders) remove_stale_temporaries(folder);

  PhotoTaskContext context;
  context.copied = run.counters.copied;
  context.results = run.results;
  context.jobs = run.jobs;
  context.write_pos = run.write_pos;
  context.camera = run.camera;
  context.claims = std::make_shared<TargetClaims>();
  context.failures = run.failures;
  context.clock = exiftool::system_clock();
  context.namespace_uri = exiftool::norva_namespace_setting();
  std::set<std::uint32_t> lenses;
  for (const FlightPath& disk : disks) {
    if (disk.camera == 0) continue;
    if (disk.camera > 5) {
      log_message(Level::error, "架次" + entry.id + "的镜头编号" + std::to_string(disk.camera) + "无效,未拷贝");
      continue;
    }
    lenses.insert(disk.camera);
    std::vector<FilterPos> lens_rows;
    for (const FilterPos& row : rows) {
      if (row.camera == disk.camera) lens_rows.push_back(row);
    }
    run.tasks->start([label = entry.label, disk, lens_rows = std::move(lens_rows), context]() mutable {
      prepare_photo_copy(label, disk, std::move(lens_rows), std::move(context));
    });
  }
  for (const FilterPos& row : rows) {
    if (row.includes == true && lenses.count(row.camera) == 0) {
      log_message(Level::error, "架次" + entry.id + "的照片行" + row.row_id.value_or("") + "的镜头" +
                                    std::to_string(row.camera) + "没有相机盘,未拷贝");
      break;
    }
  }
  if (!raw_photos.empty()) {
    const std::string dng = read_photos::join_path(entry.path, "DNG");
    // With every missing parent: the photo tasks may not have made the flight folder yet.
    std::error_code ignored;
    fs::create_directories(dng, ignored);
    remove_stale_temporaries(dng);
    RawPhotoCopy raw{entry.id, raw_photos, dng, disks, run.failures};
    run.tasks->start([raw = std::move(raw), copied = run.counters.copied, results = run.results] {
      copy_raw_photos(raw, copied, results);
    });
  }
}

// The run's ExifTool program, the one the position writing uses too; empty when none is found.
fs::path exiftool_program(const runtime::AppHandle& app) {
  auto program = exiftool::exiftool_program_of_run(exiftool::exiftool_path_setting(),
                                                   app.paths ? app.paths->resources_dir : fs::path());
  if (!program) return {};
  return *program;
}

// Copies the flights of the run's list that are not copied yet and that the call names.
Result<void> copy_flights(const std::vector<FlightInfo>& new_flights, DriverRun& run, ResultSender& own_sender) {
  // Without the rows nothing can be copied or recorded: the copy task reports the flights interrupted.
  if (!run.pool) {
    logger::log_message(Level::error, db::kNoDatabase);
    return make_error(db::kNoDatabase);
  }
  {
    auto& state = camera_state::camera_state();
    std::shared_lock lock(state.info_mutex);
    if (!state.info) return make_error("未检测到相机,无法拷贝架次");
    if (!state.info->camera_config) return make_error("相机没有配置信息,无法拷贝架次");
    run.camera = std::make_shared<const Norvainfo>(clone_norvainfo(*state.info));
  }
  const CameraConfig& config = *run.camera->camera_config;
  run.write_pos = config.write_pos;
  runtime::TaskGroup tasks(run.app.runtime);
  run.tasks = &tasks;
  if (run.write_pos) {
    auto [sender, receiver] = JobChannel::open();
    run.jobs = std::move(sender);
    ExifDispatchSetup setup{exiftool_program(run.app),
                            run.app.paths ? run.app.paths->data_dir / "temp" : fs::temp_directory_path(), run.failures};
    tasks.start([setup, copied = run.counters.copied, receiver = std::make_shared<JobChannel::Receiver>(std::move(receiver)),
                 results = run.results, runtime = run.app.runtime] {
      dispatch_exif_jobs(setup, copied, std::move(*receiver), results, runtime);
    });
  }

  std::vector<FlightInfo> list = local_flights::copy_all();
  std::erase_if(list, [](const FlightInfo& f) { return f.copyState == CopyState::Finished; });
  std::vector<AttachmentCopy> attachments;
  // Read once, on the first flight copied: the photo tasks change only their own flight's rows.
  std::optional<std::vector<FilterPos>> stored_rows;
  std::optional<std::string> failure;
  std::size_t accepted = 0;
  for (const FlightInfo& entry : list) {
    const auto match = std::find_if(new_flights.begin(), new_flights.end(),
                                    [&](const FlightInfo& f) { return f.id == entry.id; });
    if (match == new_flights.end()) continue;
    ++accepted;
    *run.counters.total += static_cast<std::uint64_t>(std::max<std::int64_t>(0, entry.size));
    local_flights::change([&](std::vector<FlightInfo>& flights) {
      const auto same = std::find_if(flights.begin(), flights.end(), [&](const FlightInfo& f) { return f.id == entry.id; });
      if (same != flights.end() && same->copyState == CopyState::Interrupted) same->copyState = CopyState::Running;
    });
    if (!match->usbDisk) {
      log_message(Level::error, "架次" + entry.id + "没有相机盘(usbDisk),未拷贝");
      continue;
    }
    for (auto& copy : attachments_of(entry, *match->usbDisk, config.storage_type, run.app)) {
      attachments.push_back(std::move(copy));
    }
    if (!stored_rows) {
      auto read = db::read_pos_rows(run.pool);
      if (!read) {
        failure = read.error();
        break;
      }
      stored_rows = std::move(read).value();
    }
    copy_one_flight(entry, *match->usbDisk, camera_raw_photos(*match, entry.path), *stored_rows, run);
  }
  run.jobs.reset();
  for (const AttachmentCopy& copy : attachments) copy_attachment(copy, *run.counters.copied, *run.failures);
  // Only now: the copy task's end (and the listing of the copied flights) must come after the
  // position files are in the flight folders.
  own_sender.reset();
  run.results.reset();
  tasks.wait();
  if (failure) return make_error(*failure);
  // A call that names flights none of which can be copied must not pass for a copy done.
  if (accepted == 0 && !new_flights.empty()) {
    log_message(Level::error, kNothingToCopy);
    return make_error(kNothingToCopy);
  }
  return {};
}

}  // namespace

Result<void> handle_flight_by_file(const std::vector<FlightInfo>& new_flights, const runtime::AppHandle& app,
                                   const std::shared_ptr<db::DbPool>& pool, const CopyServices& services) {
  auto [sender, receiver] = ResultChannel::open();
  begin_copy_run();
  CopyTaskInput input{app, std::chrono::steady_clock::now(), CopyCounters{}, pool, services};
  // The copy job ends only the flights this call names: a flight another run set running is not its own.
  for (const FlightInfo& flight : new_flights) input.flight_ids.push_back(flight.id);
  DriverRun run{app, pool, input.counters, sender, {}, false, nullptr, nullptr, input.failures};
  auto task = [input, receiver = std::make_shared<ResultChannel::Receiver>(std::move(receiver))]() mutable {
    copy_flight_task(std::move(input), std::move(*receiver));
  };
  if (app.runtime) {
    app.runtime->post_blocking(std::move(task));
  }
  auto copied = copy_flights(new_flights, run, sender);
  sender.reset();
  run.results.reset();
  if (!app.runtime) task();
  return copied;
}

}  // namespace norva::handler::copy_file
