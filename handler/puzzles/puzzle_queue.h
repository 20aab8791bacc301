// The mosaic job queue: one for the whole run, first come first served, one job at a time, and
// the table of job states (0 waiting, 1 running, 2 interrupted, 3 finished) by flight id.
#pragma once

#include <string>

#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"

namespace norva::handler::puzzles {

// Queues the flight's job unless it is already waiting or running (then nothing changes). Answers
// null at once when a job is running; otherwise the call is answered null when the queue has run
// dry. The queue takes the flight from the local flight list when the job's turn comes; a job that
// cannot start (unknown flight, no lens folder) gets one {"state":13,"error":…} message and is
// finished, and the next job goes on.
void generate_puzzles(const std::string& id, const runtime::AppHandle& app, runtime::Responder responder);

// Marks the job interrupted: a waiting job never starts, a running one has its runtime killed at
// once and ends with the finishing message. An id never queued is recorded as interrupted.
void interrupt_puzzle_process(const std::string& id);

// The program is ending: nothing waiting starts any more and the running job is interrupted.
void stop_puzzle_queue();

}  // namespace norva::handler::puzzles
