#include "handler/copy_file/exif_dispatch.h"

#include <algorithm>
#include <atomic>
#include <stop_token>

#include "config/image_position/record_lists.h"
#include "handler/copy_file/copy_control.h"
#include "handler/logger/logger.h"
#include "handler/runtime/task_group.h"

namespace norva::handler::copy_file {
namespace {

constexpr std::size_t kChunkJobs = 50;
constexpr std::size_t kSessionsAtOnce = 10;

}  // namespace

void dispatch_exif_jobs(const ExifDispatchSetup& setup, std::shared_ptr<ByteCounter> copied,
                        JobChannel::Receiver jobs, ResultSender results,
                        const std::shared_ptr<runtime::TaskRuntime>& runtime) {
  std::vector<exiftool::ExifCopyJob> all;
  while (auto job = jobs.receive()) all.push_back(std::move(*job));
  const std::vector<std::vector<exiftool::ExifCopyJob>> chunks = copy_in_chunks(all, kChunkJobs);
  if (chunks.empty()) return;
  if (setup.program.empty()) {
    logger::log_message(logger::Level::error, "启动exiftool程序失败,报错信息exiftool not found");
    return;
  }

  std::stop_source stop;
  exiftool::SessionSetup session;
  session.program = setup.program;
  session.scratch = setup.scratch;
  session.stop = stop.get_token();
  exiftool::CopySinks sinks;
  sinks.add_copied = [copied](std::uint64_t bytes) { *copied += bytes; };
  sinks.send_row = [results](FilterPos row) { return results.send(std::move(row)); };
  sinks.photo_failed = [failures = setup.failures](const FilterPos& row, const std::string& reason, bool reported) {
    // A photo never confirmed (ExifTool ended or was stopped first) can be tried again.
    if (failures) failures->record(row, "ExifTool: " + reason, !reported || is_passing_failure(reason));
  };

  // Sessions take the next chunk until none is left or a stop is asked for: a chunk not yet
  // started never starts ExifTool after a stop.
  std::atomic<std::size_t> next{0};
  runtime::TaskGroup sessions(runtime);
  for (std::size_t s = 0; s < std::min(kSessionsAtOnce, chunks.size()); ++s) {
    sessions.start([&] {
      for (std::size_t i = next++; i < chunks.size() && !session.stop.stop_requested(); i = next++) {
        exiftool::handle_exif_tool(chunks[i], session, sinks);
      }
    });
  }
  // The stop request is a flag; it is looked at every 100 ms and turned into the sessions' stop.
  while (!sessions.wait_for(std::chrono::milliseconds(100))) {
    if (copy_stop_requested()) stop.request_stop();
  }
}

}  // namespace norva::handler::copy_file
