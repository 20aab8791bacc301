/*
 * Keeps one process-wide atomic flag, so a cancel on one thread reaches deletion tasks on others
 * without a lock.
 */
#include "handler/file/deletion_cancel.h"

#include <atomic>

namespace norva::handler::file {
namespace {

std::atomic<bool> cancelled{false};

}  // namespace

void cancel_deletions() { cancelled.store(true); }
void clear_deletion_cancel() { cancelled.store(false); }
bool deletions_cancelled() { return cancelled.load(); }

}  // namespace norva::handler::file
