// The front end's commands over the local record store.
#pragma once

#include <cstdint>

#include "config/project/project_info.h"
#include "config/result.h"
#include "config/wayline/wayline_mission.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"

namespace norva::handler::json_store {

// read_json: the records of the kind as a compact array of envelopes; a folder that cannot be
// listed is logged ("读取项目json文件,报错信息:json_type为<kind>,<error>") and answers [].
runtime::JsonText read_json(std::uint32_t json_type, const runtime::AppHandle& app);

// The route pair answers the store's failure text.
Result<void> add_wayline_json(WayLineMission info, const runtime::AppHandle& app);
Result<void> edit_wayline_json(WayLineMission info, const runtime::AppHandle& app);

// The project pair logs a failure ("添加项目json文件失败,报错信息" / "编辑项目json文件失败,报错信息"
// and the text) and answers it too, so the front end never takes a lost project for a saved one.
Result<void> add_pro_json(ProjectInfo info, const runtime::AppHandle& app);
Result<void> edit_pro_json(ProjectInfo info, const runtime::AppHandle& app);

}  // namespace norva::handler::json_store
