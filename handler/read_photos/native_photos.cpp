/*
 * Encodes the three lists of read_local_flight_pos separately and joins them by position into one
 * JSON array, so a failed read can answer in the same shape.
 */
#include "handler/read_photos/native_photos.h"

#include "config/codec/codec.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/local_flight.h"

namespace norva::handler::read_photos {

std::string get_native_photos(const std::string& path) {
  auto files = read_local_flight_pos(path);
  if (!files.ok()) {
    logger::log_message(logger::Level::error, "获取本地照片信息失败:path:" + path);
    return "[[],[],[]]";
  }
  return "[" + codec::to_compact(files->rows) + "," + codec::to_compact(files->photos) + "," +
         codec::to_compact(files->raw_photos) + "]";
}

}  // namespace norva::handler::read_photos
