/*
 * Deletes the preview folder derived from a flight's path, once a chain of checks has passed. The
 * flight must be known and have an absolute path, and the folder must resolve to a place below its
 * own parent and overlap no listed flight folder. A missing preview counts as success, and
 * refusals are logged and answered with the same text.
 */
#include "handler/file/puzzle_output.h"

#include <algorithm>
#include <filesystem>

#include "handler/file/folder_tree.h"
#include "handler/local_flights/local_flights.h"
#include "handler/logger/logger.h"
#include "handler/puzzles/preview_path.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;

Error refused(const std::string& why) {
  logger::log_message(logger::Level::error, "拒绝删除拼图目录:" + why);
  return Error{"拒绝删除拼图目录:" + why};
}

}  // namespace

Result<void> remove_puzzle_output(const std::string& id, const std::vector<FlightInfo>& flights) {
  const auto flight = std::find_if(flights.begin(), flights.end(), [&](const FlightInfo& f) { return f.id == id; });
  if (flight == flights.end()) return refused("拼图架次不存在:" + id);
  if (flight->path.empty() || flight->path.front() != '/') return refused("架次目录不是绝对路径:" + flight->path);
  const auto preview = puzzles::puzzle_preview_path(flight->path);
  if (!preview) return {};
  std::error_code error;
  // The link's own status is used, so a dangling link still counts as present.
  if (!fs::exists(fs::symlink_status(*preview, error))) return {};
  // Trailing separators are stripped first: the parent of "/x/p/" is "/x/p", the folder itself,
  // and the check below would refuse it.
  fs::path folder(*preview);
  while (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path()) folder = folder.parent_path();
  const fs::path root = folder.parent_path();
  // Refuses a folder that is a link leading out of its parent, or one that resolves to the parent
  // or above it.
  if (!lies_inside(folder, root) || lies_inside(root, folder)) return refused(*preview + " 不在 " + root.string() + " 之内");
  // Both directions matter: a flight folder inside this one would be deleted with it, and a folder
  // inside a flight's would take part of that flight. The flight's own path is compared too.
  for (const FlightInfo& other : flights) {
    if (other.path.empty()) continue;
    if (lies_inside(other.path, folder) || lies_inside(folder, other.path)) {
      return refused(*preview + " 与架次目录 " + other.path + " 重叠");
    }
  }
  // The reason names the folder: the page shows it as it stands.
  if (auto removed = remove_folder_tree(folder); !removed) return Error{folder.string() + ": " + removed.error()};
  return {};
}

Result<void> remove_puzzle_output(const std::string& id) { return remove_puzzle_output(id, local_flights::copy_all()); }

}  // namespace norva::handler::file
