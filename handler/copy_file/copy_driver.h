// handle_flight_by_file: imports flights from the attached camera into their local flight folders.
// It starts the copy task, then for each flight of the run's list that is not yet copied starts one
// photo task per lens disk and one raw-photo task (for the camera's raw photos that the call's record
// of the flight names, never files of the flight folder), the ExifTool dispatcher when the camera writes
// positions while copying, copies the flight's position file and camera information folder, and
// answers once every task it started has ended (the copy task may still be finishing then).
#pragma once

#include <vector>

#include "config/flights/flight_info.h"
#include "config/result.h"
#include "handler/copy_file/copy_run.h"
#include "handler/db/db_pool.h"

namespace norva::handler::copy_file {

// The body, run on a blocking thread. Fails without the database ("数据库连接失败"), without an
// attached camera ("未检测到相机,无法拷贝架次"), without the camera's configuration row
// ("相机没有配置信息,无法拷贝架次"), when the photo rows cannot be read, or when none of the flights
// named is waiting in the run's list to be copied ("没有可拷贝的架次: …"); the copy task then still
// finishes the run's flights (with nothing copied, they are reported interrupted).
Result<void> handle_flight_by_file(const std::vector<FlightInfo>& new_flights, const runtime::AppHandle& app,
                                   const std::shared_ptr<db::DbPool>& pool, const CopyServices& services);

}  // namespace norva::handler::copy_file
