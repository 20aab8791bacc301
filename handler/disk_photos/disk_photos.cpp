/*
 * Reads the photos of an attached camera and announces them flight by flight. For a multi-disk
 * camera the model's flight rule decides the way: by flight folder, where each POS file is a task
 * of its own, or by photo sequence, where the files are handled in turn. A single-disk camera has
 * one task per folder. Announcements are made under the write lock on the flights after a check
 * that the camera is still attached.
 */
#include "handler/disk_photos/disk_photos.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "config/camera_model/camera_model.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_state/camera_state.h"
#include "handler/disk_photos/bounded_tasks.h"
#include "handler/disk_photos/sequence_matching.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/folder_flight_path.h"
#include "handler/read_photos/photo_pairing.h"
#include "handler/read_photos/pos_file_readers.h"
#include "handler/read_photos/single_disk_flight.h"

namespace norva::handler::disk_photos {
namespace {

using camera_state::camera_state;
using logger::Level;
using logger::log_message;
using read_photos::FlightFiles;

// One POS file's flight in folder mode: its places on the first six disks, its rows paired with
// the photos of each lens's flight folder; stored and announced while the camera is attached.
void match_pos_to_flights(const runtime::AppHandle& app, const std::string& pos_path, std::vector<PosRecord> rows,
                          const std::vector<Drives>& disks, const std::array<std::uint32_t, 5>& groups) {
  auto& state = camera_state();
  FlightFiles files;
  std::map<std::string, read_photos::PhotoLists> listed;  // each flight folder is walked once
  for (std::size_t i = 0; i < std::min<std::size_t>(disks.size(), 6); ++i) {
    // Checked for each disk, so a camera pulled midway ends the search early.
    if (!state.attached) continue;
    if (auto path = read_photos::flight_path_for_disk(pos_path, disks[i], groups, &listed)) {
      files.flight_paths.push_back(*path);
    }
  }
  // The pairing gets the folder lists gathered in the loop above.
  auto pairing = read_photos::pair_lens_folder_photos(std::move(rows), files.flight_paths, listed);
  files.pos_rows = std::move(pairing.rows);
  files.raw_photos = std::move(pairing.raw_photos);
  // Without a size for the POS file the flight is neither stored nor announced.
  if (!read_photos::pos_file_size(pos_path)) return;
  store_and_announce(app, pos_path, std::move(files));
}

void match_by_flight_folders(const runtime::AppHandle& app, const std::vector<std::string>& pos_paths,
                             const std::vector<Drives>& disks) {
  std::vector<std::optional<std::vector<PosRecord>>> files;
  for (const auto& path : pos_paths) {
    auto rows = read_photos::read_pos_file(path);
    if (!rows.ok()) {
      log_message(Level::error, "读取相机架次pos失败:drive:" + logger::debug_quoted(path) + ",报错信息" + rows.error());
      // An empty place keeps files in step with pos_paths: if the second of three files cannot be
      // read, the third is still at index 2.
      files.emplace_back();
    } else {
      files.emplace_back(std::move(rows).value());
    }
  }
  // Worked out from all files together, so it has to come before the loop below moves the rows
  // out.
  const auto groups = read_photos::lens_flight_groups(files);
  std::vector<std::function<void()>> tasks;
  for (std::size_t i = 0; i < pos_paths.size(); ++i) {
    if (!groups[i]) continue;
    // app and disks can be captured by reference because run_bounded waits for its tasks. The
    // lambda is mutable so that it can move its rows on.
    tasks.push_back([&app, &disks, path = pos_paths[i], rows = std::move(*files[i]), file_groups = *groups[i]]() mutable {
      match_pos_to_flights(app, path, std::move(rows), disks, file_groups);
    });
  }
  for (const auto& failure : run_bounded(std::move(tasks))) {
    if (failure) log_message(Level::error, "线程退出失败,报错信息" + *failure);
  }
}

}  // namespace

bool store_and_announce(const runtime::AppHandle& app, const std::string& pos_path, FlightFiles files) {
  auto& state = camera_state();
  // Under the write lock: once the camera is pulled (the flag drops before the removal passes this
  // lock and says so), nothing more is kept or announced.
  const std::unique_lock lock(state.flights_mutex);
  if (!state.attached) return false;
  // Must come before the next line, which moves the rows out of files.
  read_photos::emit_flight_files(app, files);
  // Reading the same POS file again replaces its earlier rows.
  state.flights[pos_path] = std::move(files.pos_rows);
  return true;
}

void read_disk_photos(const runtime::AppHandle& app, std::vector<std::string> flight_files) {
  auto& state = camera_state();
  std::vector<Drives> disks;
  std::string model_text;
  {
    // Disks and model are copied under the lock, so it is free again before the slow disk reading
    // starts.
    const std::shared_lock lock(state.info_mutex);
    if (!state.info || !state.info->usb_disk) return;
    disks = *state.info->usb_disk;
    model_text = state.info->model;
  }
  // Cameras 3, 0, 1 become 0, 1, 3, and disks with the same number keep their order. The folder
  // way looks only at the first six entries, so the order decides which disks it reaches.
  std::stable_sort(disks.begin(), disks.end(), [](const Drives& a, const Drives& b) { return a.camera < b.camera; });
  const auto model = parse_camera_model(model_text);
  if (!model.ok()) return;
  // A copy of the row: the table's lock is not held across the reading.
  const auto config = camera_configs::camera_configs().first_of(*model);
  if (!config) {
    log_message(Level::error, "相机型号不匹配！");
    return;
  }
  if (config->rule == FlightRule::Isolate) {
    match_by_flight_folders(app, flight_files, disks);
  } else {
    // The order of flight_files matters here: each flight goes on in a lens's photo sequence where
    // the one before it stopped.
    match_by_photo_sequence(app, flight_files, disks);
  }
}

void get_single_disk_camera_photos(const runtime::AppHandle& app, std::vector<std::string> folders) {
  // Listed once and shared by all tasks; without a volume source the list is empty.
  const auto volumes = app.volumes ? app.volumes->list() : std::vector<platform::Volume>{};
  std::vector<std::function<void()>> tasks;
  for (const auto& folder : folders) {
    tasks.push_back([&app, &volumes, folder] {
      auto files = read_photos::read_single_disk_flight(folder, platform::drive_id(volumes, folder));
      // A folder that gives no flight is passed over without a log entry.
      if (!files) return;
      // Thrown so that run_bounded catches it and returns the text for the log below; the other
      // folders go on.
      if (!files->ok()) throw std::runtime_error(files->error());
      announce_if_attached(app, files->value());
    });
  }
  for (const auto& failure : run_bounded(std::move(tasks))) {
    if (failure) log_message(Level::error, "获取单盘的照片信息线程退出失败,报错信息" + *failure);
  }
}

// Takes the same lock as store_and_announce, so the check and the sending cannot be split by a
// removal that waits for it.
void announce_if_attached(const runtime::AppHandle& app, const FlightFiles& files) {
  auto& state = camera_state();
  const std::unique_lock lock(state.flights_mutex);
  if (state.attached) read_photos::emit_flight_files(app, files);
}

}  // namespace norva::handler::disk_photos
