// The copy job: finishes an import once every copy step has ended and the row updates are stored.
// A stopped import marks its flights interrupted. Otherwise every flight whose included photos are
// all at their targets gets its offset files and workbooks, and only then is stored copied, its
// rows go from pos_info and it is listed again from its folder. A flight with photos missing is
// marked interrupted and gets the list of them in its folder (copy_interrupted_with_failures tells
// the page, in the same form as below, of those that can never be copied); when the next attempt fails on the
// same photos for the same lasting reasons, the flight ends copied with failures: the photos there
// get their files, the list stays, and copy_finished_with_failures tells the page
// ([{id, label, path, notCopied, listFile}]). A flight whose files cannot be written stays
// interrupted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "handler/copy_file/copy_failures.h"
#include "handler/copy_file/copy_run.h"
#include "handler/copy_file/progress_notice.h"
#include "handler/db/db_pool.h"

namespace norva::handler::copy_file {

// `import_ids`: the flights the import names; only those of them still running are judged. A run
// that starts while an earlier one is closing sets its own flights running, and those are not the
// earlier run's to end. `photos`: the run's photos copied of all, told with the closing notice.
void copy_flight_job(const runtime::AppHandle& app, const std::shared_ptr<db::DbPool>& pool,
                     const CopyServices& services, const CopyFailures& failures,
                     const std::vector<std::string>& import_ids, PhotoTally photos = {});

}  // namespace norva::handler::copy_file
