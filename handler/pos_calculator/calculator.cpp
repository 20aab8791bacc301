/*
 * Runs the calculator program as a child process and merges what it prints into photo rows. In
 * key/value mode each row is turned into text, passed as an argument, and its answer is written
 * back into that row, with several workers sharing one atomic index. In file mode one child
 * handles a whole POS file and its rows are completed from the camera's rows. Row failures are
 * logged and leave the row alone, while file mode hands start and read failures to the caller.
 */
#include "handler/pos_calculator/calculator.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "config/image_position/calculator_answer.h"
#include "config/image_position/record_lists.h"
#include "handler/logger/logger.h"
#include "handler/pos_calculator/kv_text.h"
#include "handler/read_photos/pos_file_readers.h"
#include "platform/process/process.h"

namespace norva::handler::pos_calculator {
namespace {

using logger::Level;
using logger::log_message;

// Runs posemill with `args` and gives its standard output, read to its end, once it has been reaped.
Result<std::string> run_calculator(const CalculatorSetup& setup, std::vector<std::string> args) {
  // Only standard output is piped. With standard error discarded, the child cannot block on a
  // second pipe that is not being read.
  platform::ProcessOptions options{.program = setup.program,
                                   .args = std::move(args),
                                   .working_dir = setup.working_dir,
                                   .stdin_mode = platform::StreamMode::kNull,
                                   .stdout_mode = platform::StreamMode::kPipe,
                                   .stderr_mode = platform::StreamMode::kNull};
  auto child = platform::ChildProcess::start(options);
  if (!child.ok()) return Error{child.error()};
  // Read to the end before waiting: a child with more output than the pipe holds would block on
  // writing and never exit. The wait comes before the failure check so the child is reaped on both
  // paths.
  auto output = child->read_to_end();
  child->wait();
  if (output.failure) return Error{*output.failure};
  return std::move(output.out);
}

void calculate_row(const CalculatorSetup& setup, const std::string& display_name, const std::string& drone,
                   FilterPos& row) {
  // Text that cannot be built stops here, before a process is started.
  auto text = calculator_kv_text(row);
  if (!text.ok()) {
    log_message(Level::error, "pos转换kv模式失败，" + text.error());
    return;
  }
  auto output = run_calculator(setup, {"-m", "kv", display_name, drone, std::move(text).value()});
  // A failed read keeps what was read; a child that could not start leaves the row as it was.
  if (!output.ok()) {
    log_message(Level::error, "pos转换kv模式失败，" + output.error());
    return;
  }
  apply_calculator_answer(read_photos::read_exact_pos_records(*output), row);
}

}  // namespace

CalculatorSetup calculator_setup(const std::filesystem::path& resources_dir, const std::filesystem::path& data_dir) {
  std::error_code ignored;
  std::filesystem::create_directories(data_dir / "logs", ignored);
  // The path must be absolute because the child runs in another working directory, where a
  // relative program path could point elsewhere.
  return {std::filesystem::absolute(resources_dir / "posemill", ignored), data_dir / "logs"};
}

std::size_t default_calculator_count() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, and 32
  // processors give 8.
  return std::clamp<std::size_t>(cores, 1, 8);
}

std::vector<FilterPos> pos_to_kv(const CalculatorSetup& setup, CameraModel model, const std::string& drone,
                                 std::vector<FilterPos> rows, std::size_t parallel) {
  // Also guards the clamp below, whose upper bound of 0 would lie under its lower bound of 1.
  if (rows.empty()) return rows;
  const std::string display_name = camera_model_display_name(model);
  // Each worker takes the next row not yet taken; every row is written by one worker only.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic increment hands out each index once. A worker stops at its first index past the
    // end, so next can finish above rows.size().
    for (std::size_t i = next++; i < rows.size(); i = next++) calculate_row(setup, display_name, drone, rows[i]);
  };
  const std::size_t workers = std::clamp<std::size_t>(parallel, 1, rows.size());
  std::vector<std::jthread> threads;
  // Counting starts at 1 because the calling thread works too: 200 rows with parallel 8 start 7
  // threads, 3 rows start 2.
  for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  return rows;
}

Result<std::vector<PosRecord>> calc_pos_by_file(const CalculatorSetup& setup,
                                                const std::optional<std::string>& camera_model_text,
                                                const std::string& pos_path, const std::string& drone,
                                                const std::map<std::string, std::vector<PosRecord>>& camera_flights) {
  if (!camera_model_text) return std::vector<PosRecord>{};
  auto model = parse_camera_model(*camera_model_text);
  if (!model.ok()) {
    // Unknown model text is logged and answered with an empty list, so callers cannot tell it from
    // missing model text by the result.
    log_message(Level::error, *camera_model_text + "-相机型号不匹配，" + model.error());
    return std::vector<PosRecord>{};
  }
  auto output = run_calculator(setup, {camera_model_display_name(*model), drone, pos_path});
  if (!output.ok()) return Error{output.error()};
  std::vector<PosRecord> printed = read_photos::read_pos_records(*output);
  // Looked up only after the calculator has run, so a calculator that cannot start is reported as
  // a failure even for a path the camera flights do not hold.
  const auto camera_rows = camera_flights.find(pos_path);
  if (camera_rows == camera_flights.end()) return std::vector<PosRecord>{};
  return complete_calculated_rows(std::move(printed), camera_rows->second);
}

}  // namespace norva::handler::pos_calculator
