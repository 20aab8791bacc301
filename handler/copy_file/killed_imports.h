// At start-up: flights stored as running (copyState 0) belong to an import that a killed program
// never finished; they are stored as interrupted (copyState 1), so that they can be resumed. Rows
// of pos_info that belong to no flight left to resume (a program killed after storing an import's
// rows and before storing its flight, or after storing a flight finished and before deleting its
// rows) are deleted.
#pragma once

#include <filesystem>
#include <memory>

#include "handler/db/db_pool.h"

namespace norva::handler::copy_file {

// Rewrites each such stored flight and deletes such rows; logs how many. A store that cannot be
// read changes nothing; without a database no row is looked at.
void mark_killed_imports(const std::filesystem::path& data_dir, const std::shared_ptr<db::DbPool>& pool);

}  // namespace norva::handler::copy_file
