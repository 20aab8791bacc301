// add_copying_photos: the front end's photo rows of the flights it is about to import, stored in
// pos_info in batches before the copy starts.
#pragma once

#include <memory>
#include <vector>

#include "config/position_row/filter_pos.h"
#include "config/result.h"
#include "handler/db/db_pool.h"
#include "handler/runtime/task_runtime.h"

namespace norva::handler::copy_file {

// Cuts `rows` into batches of 100 in order and stores them, at most 20 batches at once; returns
// once every batch has been tried, then logs "函数运行耗时: " and the time taken. Without a runtime
// the batches run one by one. When a batch could not be stored (or there is no database) the rows
// of the call's flights are taken out again and the first failure is answered: an import must not
// start on part of its rows.
Result<void> add_copying_photos(const std::shared_ptr<db::DbPool>& pool, std::vector<FilterPos> rows,
                        const std::shared_ptr<runtime::TaskRuntime>& runtime);

}  // namespace norva::handler::copy_file
