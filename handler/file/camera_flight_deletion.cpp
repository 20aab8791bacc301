/*
 * Deletes the photos named by the attached camera's flights and then the POS files themselves. The
 * flight list and mount points are copied out of the shared camera state first, so no state lock
 * is held during the file work. Each known flight becomes one task on the blocking pool, while its
 * POS file is unlinked on the calling thread without waiting for that task. A shared DeletionRun
 * gathers the outcomes and sends the single reply.
 */
#include "handler/file/camera_flight_deletion.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <shared_mutex>

#include "handler/camera_state/camera_state.h"
#include "handler/file/flight_deletion.h"
#include "handler/file/io_text.h"
#include "handler/logger/logger.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;
using logger::Level;

// Compares whole path components, not characters: /media/cam holds /media/cam/a.JPG but not
// /media/camera/a.JPG. The folder itself does not count as lying under itself. Both paths should
// be resolved beforehand, since links and ".." are not followed here.
bool lies_under(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
    ++p;
  }
  return p != path.end();
}

// The mount points of the attached camera's disks, resolved; none without a camera.
std::vector<std::string> camera_mount_points() {
  auto& state = camera_state::camera_state();
  const std::shared_lock lock(state.info_mutex);
  std::vector<std::string> mounts;
  if (state.info && state.info->usb_disk) {
    for (const auto& disk : *state.info->usb_disk) mounts.push_back(disk.drive);
  }
  return mounts;
}

}  // namespace

std::vector<std::string> deletable_photos(const std::vector<PosRecord>& rows, const std::vector<std::string>& mount_points) {
  std::vector<fs::path> mounts;
  for (const auto& mount : mount_points) {
    std::error_code error;
    const fs::path resolved = fs::canonical(mount, error);
    // A mount point that cannot be resolved is left out, so its photos do not qualify.
    if (!error) mounts.push_back(resolved);
  }
  std::vector<std::string> photos;
  for (const auto& row : rows) {
    // An unset includes differs from true as well, so only an explicit true lets a row through.
    if (!row.path || row.includes != true) continue;
    std::error_code error;
    // The folder resolved, the file name kept: a photo that is itself a link is removed as a link.
    const fs::path photo(*row.path);
    // A bare file name has an empty parent, which canonical would reject, so the current folder
    // stands in.
    const fs::path folder = fs::canonical(photo.parent_path().empty() ? "." : photo.parent_path(), error);
    if (error || photo.filename().empty()) continue;
    const fs::path resolved = folder / photo.filename();
    for (const auto& mount : mounts) {
      if (lies_under(resolved, mount)) {
        photos.push_back(resolved.string());
        break;
      }
    }
  }
  return photos;
}

void remove_flight_by_sony(TabModuleType tab, const std::vector<std::string>& paths, const runtime::AppHandle& app,
                           runtime::Responder responder) {
  auto run = DeletionRun::start(tab, app, std::move(responder));
  std::map<std::string, std::vector<PosRecord>> flights;
  {
    auto& state = camera_state::camera_state();
    const std::shared_lock lock(state.flights_mutex);
    flights = state.flights;
  }
  const std::vector<std::string> mounts = camera_mount_points();
  for (const auto& path : paths) {
    const auto found = flights.find(path);
    if (found == flights.end()) continue;
    run->add_work();
    // The photo list is computed here and moved into the task, so the task needs neither the
    // flight map nor the mounts. A failed photo does not stop the ones after it.
    app.runtime->post_blocking([run, photos = deletable_photos(found->second, mounts)] {
      std::optional<std::string> first;
      for (const auto& photo : photos) {
        auto removed = run->delete_file_and_report(photo);
        if (!removed) {
          logger::log_message(Level::error, "Failed to remove file: " + removed.error());
          if (!first) first = "Failed to remove file: " + removed.error();
        }
      }
      run->finish_one(first ? Result<void>(Error{*first}) : Result<void>());
    });
    if (::unlink(path.c_str()) != 0) {
      // The share is added before it is finished, to keep the count balanced. Tasks already posted
      // still run after the break.
      run->add_work();
      run->finish_one(Error{"Failed to remove pos file: " + os_error_text(errno)});
      break;
    }
  }
  // Gives up the starter's share; without it the run would never answer.
  run->close();
}

}  // namespace norva::handler::file
