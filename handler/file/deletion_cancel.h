// The cancellation flag of the running flight deletions, apart from the copy's own flag so that a
// deletion starting never clears a cancel meant for a running import. Cancelling a copy sets both.
#pragma once

namespace norva::handler::file {

// From now on, deletions of camera files skip every file they have not reached yet.
void cancel_deletions();

// Cleared when a deletion starts and again when it ends.
void clear_deletion_cancel();

bool deletions_cancelled();

}  // namespace norva::handler::file
