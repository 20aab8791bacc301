// get_native_photos: a local flight folder's rows, photos and raw photos for the front end.
#pragma once

#include <string>

namespace norva::handler::read_photos {

// [rows, photo paths, raw photo paths] as compact JSON; three empty arrays when the folder cannot be
// listed (logged as "获取本地照片信息失败:path:<path>"). Blocking: run it on the blocking pool.
std::string get_native_photos(const std::string& path);

}  // namespace norva::handler::read_photos
