#include "handler/copy_file/killed_imports.h"

#include "config/stored_record/json_record.h"
#include "handler/json/json_store.h"
#include "handler/logger/logger.h"

namespace norva::handler::copy_file {

void mark_killed_imports(const std::filesystem::path& data_dir) {
  auto stored = json_store::read_user_data_json(static_cast<std::uint32_t>(JsonKind::flight), data_dir);
  if (!stored) return;
  std::size_t marked = 0;
  for (JsonRecord& record : *stored) {
    auto* flight = std::get_if<FlightInfo>(&record.record);
    if (flight == nullptr || flight->copyState != CopyState::Running) continue;
    flight->copyState = CopyState::Interrupted;
    if (auto saved = json_store::edit_json_record(record, data_dir); !saved) {
      logger::log_message(logger::Level::error, "修改架次" + flight->id + "的拷贝状态失败,报错信息" + saved.error());
    } else {
      ++marked;
    }
  }
  if (marked > 0) logger::log_message(logger::Level::warn, std::to_string(marked) + "个架次上次拷贝未完成,已标记为中断");
}

}  // namespace norva::handler::copy_file
