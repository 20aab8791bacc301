// One mosaic job from its preview folder to the end of its mapping runtime: the runtime started
// with the task on its command line, the photos' frames written to its standard input in listing
// order, its standard error lines sent as run_puzzles messages, its standard output drained, and
// its end awaited (or brought about at once by an interruption).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "handler/event_sink.h"
#include "handler/puzzles/job_end.h"
#include "handler/puzzles/job_failure.h"
#include "handler/puzzles/lens_folder.h"
#include "handler/puzzles/ordered_probes.h"
#include "platform/process/process.h"

namespace norva::handler::puzzles {

struct JobPrograms {
  std::filesystem::path runtime;    // the mapping runtime (absolute)
  std::filesystem::path metaprobe;  // the metadata probe (absolute)
  std::size_t probe_threads = 4;    // probes running ahead of the feeder at once
};

class PuzzleJob {
 public:
  PuzzleJob(std::string id, std::shared_ptr<EventSink> events) : id_(std::move(id)), events_(std::move(events)) {}

  // Runs the job to its end on the calling thread. A job that cannot start (no preview folder, the
  // runtime) logs and sends {"state":13,"error":…} once. Otherwise every standard error line comes
  // as a message (a reported failure, {"state":13,…}, is kept for the end; the runtime's own
  // {"state":12,…} is dropped), then, once the runtime has ended and its streams are closed, one
  // last message: {"progress":{"total":1.00},"state":12} after an interruption, or after a zero exit
  // that left the output (tiles or tile set) in the preview folder, else {"state":13,"error":…};
  // the time taken is logged.
  void run(const JobPrograms& programs, const std::string& flight_folder, const LensListing& lens);

  // Ends the job: no further frame is probed or written, and the runtime's whole process group is
  // killed at once (or the runtime is not started). Any thread, any time, more than once.
  void interrupt();

  // Sends {"state":13,"error":…,"reason":…,"detail":…} for this job and logs the failure's text.
  void fail(const JobFailure& failure) const;

 private:
  void send(std::string_view msg) const;
  void feed_frames(const JobPrograms& programs, const LensListing& lens);
  void forward_stderr();
  void drain_stdout();
  void watch();
  // Stops the probes and kills the runtime's group unless it has ended and been reaped (under child_mutex_).
  void stop_locked();

  const std::string id_;
  const std::shared_ptr<EventSink> events_;
  std::atomic<bool> interrupted_ = false;
  std::atomic<bool> runtime_ended_ = false;
  std::mutex child_mutex_;  // guards kills against the reaping, and the probes' stop
  std::unique_ptr<platform::ChildProcess> child_;
  JobEnd end_;  // filled by the watcher and the standard error reader, read once both have ended
  OrderedProbes* probes_ = nullptr;
};

}  // namespace norva::handler::puzzles
