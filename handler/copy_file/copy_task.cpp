#include "handler/copy_file/copy_task.h"

#include <optional>

#include "handler/copy_file/copy_job.h"
#include "handler/copy_file/progress_notice.h"
#include "handler/db/pos_rows.h"
#include "handler/logger/logger.h"

namespace norva::handler::copy_file {
namespace {

using logger::Level;
using logger::log_message;

// The open transaction of the row updates, on one connection of the pool.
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
    begin();
  }

  void update(const FilterPos& row) {
    if (!open_) return;
    auto updated = db::update_copied_row(**lease_, row);
    if (!updated) log_message(Level::error, "数据库update失败,错误: " + updated.error());
  }

  // Makes the updates so far visible (and durable); `again` opens the next transaction.
  void commit(bool again) {
    if (!open_) return;
    open_ = false;
    if (auto committed = (*lease_)->execute("COMMIT"); !committed) {
      log_message(Level::error, "数据库update失败,错误: " + committed.error());
      (void)(*lease_)->execute("ROLLBACK");
    }
    if (again) begin();
  }

 private:
  void begin() {
    auto begun = (*lease_)->execute("BEGIN");
    if (!begun) log_message(Level::error, "数据库update失败,错误: " + begun.error());
    open_ = begun.ok();
  }

  std::optional<db::DbPool::Lease> lease_;
  bool open_ = false;
};

}  // namespace

void copy_flight_task(CopyTaskInput input, ResultChannel::Receiver receiver) {
  {
    RowUpdates updates(input.pool);
    ProgressThrottle throttle(input.start);
    while (auto message = receiver.receive()) {
      const auto now = std::chrono::steady_clock::now();
      if (throttle.due(now)) {
        updates.commit(true);
        post_progress(input.app, running_progress(*input.counters.copied, *input.counters.total,
                                                  whole_ms(now - input.start)));
      }
      if (*message && (*message)->file_name) updates.update(**message);
    }
    updates.commit(false);
  }
  log_message(Level::warn, "接收到的全部消息");
  copy_flight_job(input.app, input.pool, input.services, *input.failures);
}

}  // namespace norva::handler::copy_file
