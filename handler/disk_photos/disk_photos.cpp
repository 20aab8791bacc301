#include "handler/disk_photos/disk_photos.h"

#include "handler/logger/logger.h"

namespace norva::handler::disk_photos {

// The photo reading itself is not part of the program yet: both say what they were given.
void read_disk_photos(const runtime::AppHandle&, std::vector<std::string> flight_files) {
  logger::log_message(logger::Level::info,
                      "read_disk_photos：照片读取尚未接入，架次文件" + std::to_string(flight_files.size()) + "个");
}

void get_single_disk_camera_photos(const runtime::AppHandle&, std::vector<std::string> folders) {
  logger::log_message(logger::Level::info, "get_single_disk_camera_photos：照片读取尚未接入，架次文件夹" +
                                               std::to_string(folders.size()) + "个");
}

}  // namespace norva::handler::disk_photos
