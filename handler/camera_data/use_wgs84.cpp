/*
 * Keeps one process-wide flag behind a mutex, so calls from different threads neither race nor see
 * half a change.
 */
#include "handler/camera_data/use_wgs84.h"

#include <mutex>

namespace norva::handler::camera_data {
namespace {

std::mutex lock;
bool wgs84 = false;

}  // namespace

bool use_wgs84() {
  const std::lock_guard guard(lock);
  return wgs84;
}

void save_coordinate(std::uint32_t coordinate) {
  const std::lock_guard guard(lock);
  wgs84 = coordinate == 1;
}

}  // namespace norva::handler::camera_data
