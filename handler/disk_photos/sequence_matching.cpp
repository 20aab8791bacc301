#include "handler/disk_photos/sequence_matching.h"

#include "handler/logger/logger.h"

namespace norva::handler::disk_photos {

void match_by_photo_sequence(const runtime::AppHandle&, const std::vector<std::string>& pos_paths,
                             const std::vector<Drives>&) {
  logger::log_message(logger::Level::info,
                      "match_by_photo_sequence：序列匹配尚未接入，架次文件" + std::to_string(pos_paths.size()) + "个");
}

}  // namespace norva::handler::disk_photos
