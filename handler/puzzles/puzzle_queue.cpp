/*
 * Runs mosaic jobs one at a time in order of request, keeping a state for each flight id.
 * generate_puzzles queues an id and posts a worker if none is active; the worker takes ids until
 * none is left, then answers the requests held back. One mutex guards all the shared state and is
 * released while a job runs, so that requests and interruptions get through. Once
 * stop_puzzle_queue has set its flag, no further job is taken.
 */
#include "handler/puzzles/puzzle_queue.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "handler/local_flights/local_flights.h"
#include "handler/logger/logger.h"
#include "handler/puzzles/lens_folder.h"
#include "handler/puzzles/puzzle_job.h"
#include "platform/paths/paths.h"

namespace norva::handler::puzzles {
namespace {

// The job states by flight id.
enum class JobState : std::uint8_t { waiting = 0, running = 1, interrupted = 2, finished = 3 };

struct Queue {
  std::mutex mutex;
  std::unordered_map<std::string, JobState> states;
  std::deque<std::string> waiting;  // in order of request
  // True from the posting of a worker until it finds nothing more to do, which keeps the workers
  // to one at a time.
  bool worker_active = false;
  bool stopping = false;
  std::vector<runtime::Responder> answer_when_dry;
  std::string current_id;
  // Shared, so that an interrupting thread can still use the job after the worker has let go of
  // it.
  std::shared_ptr<PuzzleJob> current;

  bool any_running() const {
    return std::any_of(states.begin(), states.end(), [](const auto& entry) { return entry.second == JobState::running; });
  }
};

// Process-wide and never destroyed: a job may still be ending while the program's statics go.
Queue& queue() {
  static Queue* instance = new Queue();
  return *instance;
}

JobPrograms job_programs(const runtime::AppHandle& app) {
  JobPrograms programs;
  std::error_code ignored;
  programs.runtime =
      std::filesystem::absolute(app.paths->resources_dir / "resources" / "kelvo_runtime" / "norva_mapper", ignored);
  if (auto folder = platform::executable_dir()) programs.metaprobe = *folder / "metaprobe";
  return programs;
}

// Finds the job's flight and lens folder in a fresh copy of the local flight list and runs it.
void run_job(PuzzleJob& job, const std::string& id, const runtime::AppHandle& app) {
  const auto flights = local_flights::copy_all();
  const auto flight = std::find_if(flights.begin(), flights.end(), [&](const FlightInfo& f) { return f.id == id; });
  if (flight == flights.end()) {
    job.fail({FailureReason::unknown_flight, id, ""});
    return;
  }
  const auto lens = find_lens_folder(flight->path);
  if (!lens) {
    job.fail({FailureReason::no_down_lens, flight->path, ""});
    return;
  }
  job.run(job_programs(app), flight->path, list_lens_folder(*lens));
}

void work(const runtime::AppHandle& app) {
  Queue& q = queue();
  for (;;) {
    std::unique_lock lock(q.mutex);
    // The check and the clearing of worker_active share one lock: a new request is either seen by
    // this worker or finds none active and posts another.
    if (q.waiting.empty() || q.stopping) {
      q.worker_active = false;
      auto answers = std::move(q.answer_when_dry);
      q.answer_when_dry.clear();
      // The answers are moved out first and given without the lock, so responder code never runs
      // under the queue's mutex.
      lock.unlock();
      for (auto& answer : answers) answer.succeed("null");
      return;
    }
    const std::string id = q.waiting.front();
    q.waiting.pop_front();
    if (q.states[id] != JobState::waiting) continue;  // interrupted while waiting
    q.states[id] = JobState::running;
    auto job = std::make_shared<PuzzleJob>(id, app.events);
    q.current_id = id;
    q.current = job;
    lock.unlock();

    run_job(*job, id, app);

    lock.lock();
    // Asked for again while it was ending: it waits for another run.
    if (q.states[id] != JobState::waiting) q.states[id] = JobState::finished;
    q.current.reset();
    q.current_id.clear();
  }
}

}  // namespace

// Answers at once if a job is running or the queue is stopping; otherwise the answer is held until
// the worker runs dry.
void generate_puzzles(const std::string& id, const runtime::AppHandle& app, runtime::Responder responder) {
  Queue& q = queue();
  std::unique_lock lock(q.mutex);
  const auto found = q.states.find(id);
  const bool queued = found != q.states.end() && (found->second == JobState::waiting || found->second == JobState::running);
  if (!queued) {
    q.states[id] = JobState::waiting;
    // An id interrupted while waiting is still in the deque. Asked for again, it keeps its old
    // place and is not run twice.
    if (std::find(q.waiting.begin(), q.waiting.end(), id) == q.waiting.end()) q.waiting.push_back(id);
  }
  if (q.any_running() || q.stopping) {
    lock.unlock();
    responder.succeed("null");
    return;
  }
  q.answer_when_dry.push_back(std::move(responder));
  // A worker can be active with no state at running: it has not started yet, or its interrupted
  // job is still ending. It will pick up the new id itself.
  if (q.worker_active) return;
  q.worker_active = true;
  lock.unlock();
  app.runtime->post_blocking([app] { work(app); });
}

void interrupt_puzzle_process(const std::string& id) {
  Queue& q = queue();
  std::shared_ptr<PuzzleJob> job;
  {
    const std::lock_guard lock(q.mutex);
    // A waiting id stays in the deque, and the worker drops it on seeing this state.
    q.states[id] = JobState::interrupted;
    if (q.current && q.current_id == id) job = q.current;
  }
  // Called without the queue's mutex, which the interruption does not need; the copied pointer
  // keeps the job alive meanwhile.
  if (job) job->interrupt();
}

void stop_puzzle_queue() {
  Queue& q = queue();
  std::shared_ptr<PuzzleJob> job;
  {
    const std::lock_guard lock(q.mutex);
    q.stopping = true;
    q.waiting.clear();
    job = q.current;
  }
  // This only brings the job's end about and does not wait for it; the worker then sees the flag
  // and answers the held requests.
  if (job) job->interrupt();
}

}  // namespace norva::handler::puzzles
