// The copy job: finishes an import once every copy step has ended and the row updates are stored.
// A stopped import marks its flights interrupted. Otherwise every flight whose included photos are
// all at their targets is marked copied and gets its offset files, its rows go from pos_info and it
// is listed again from its folder; a flight with photos missing is marked interrupted instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "handler/copy_file/copy_run.h"
#include "handler/db/db_pool.h"

namespace norva::handler::copy_file {

void copy_flight_job(const runtime::AppHandle& app, const std::shared_ptr<db::DbPool>& pool,
                     const CopyServices& services);

// The rows of a flight: those whose flight_id (absent: the empty text) is the flight's id. Exactly
// that id: a flight whose id lies inside another's must not take the other's rows.
std::vector<FilterPos> rows_of_flight(const std::vector<FilterPos>& rows, const std::string& id);

}  // namespace norva::handler::copy_file
