#include "handler/copy_file/copy_task.h"

#include <optional>
#include <vector>

#include "handler/copy_file/copy_job.h"
#include "handler/copy_file/progress_notice.h"
#include "handler/db/pos_rows.h"
#include "handler/logger/logger.h"

namespace norva::handler::copy_file {
namespace {

using logger::Level;
using logger::log_message;

// The copied rows not yet written, on one connection of the pool. They are written in one short
// transaction at each progress tick and at the end: no transaction stays open while the copy waits
// for its next result, so other writers never queue behind a stalled copy.
class RowUpdates {
 public:
  explicit RowUpdates(const std::shared_ptr<db::DbPool>& pool) {
    if (!pool) {
      log_message(Level::error, "数据库连接失败");
      return;
    }
    auto lease = pool->acquire();
    if (!lease) {
      log_message(Level::error, "数据库update失败,错误: " + lease.error());
      return;
    }
    lease_.emplace(std::move(lease).value());
  }

  void add(FilterPos row) {
    if (lease_) pending_.push_back(std::move(row));
  }

  void flush() {
    if (!lease_ || pending_.empty()) return;
    std::vector<FilterPos> rows;
    rows.swap(pending_);
    if (auto begun = (*lease_)->execute("BEGIN IMMEDIATE"); !begun) {
      log_message(Level::error, "数据库update失败,错误: " + begun.error());
      return;
    }
    for (const FilterPos& row : rows) {
      if (auto updated = db::update_copied_row(**lease_, row); !updated) {
        log_message(Level::error, "数据库update失败,错误: " + updated.error());
      }
    }
    if (auto committed = (*lease_)->execute("COMMIT"); !committed) {
      log_message(Level::error, "数据库update失败,错误: " + committed.error());
      (void)(*lease_)->execute("ROLLBACK");
    }
  }

 private:
  std::optional<db::DbPool::Lease> lease_;
  std::vector<FilterPos> pending_;
};

}  // namespace

void copy_flight_task(CopyTaskInput input, ResultChannel::Receiver receiver) {
  PhotoTally photos;
  {
    RowUpdates updates(input.pool);
    ProgressThrottle throttle(input.start);
    while (auto message = receiver.receive()) {
      const auto now = std::chrono::steady_clock::now();
      if (*message && (*message)->copy) ++photos.copied;
      if (throttle.due(now)) {
        updates.flush();
        photos.total = *input.counters.photos;
        post_progress(input.app, running_progress(*input.counters.copied, *input.counters.total,
                                                  whole_ms(now - input.start), photos));
      }
      if (*message && (*message)->file_name) updates.add(std::move(**message));
    }
    updates.flush();
  }
  log_message(Level::warn, "接收到的全部消息");
  photos.total = *input.counters.photos;
  copy_flight_job(input.app, input.pool, input.services, *input.failures, input.flight_ids, photos);
}

}  // namespace norva::handler::copy_file
