/*
 * Reads the runtime's output lines for state reports and turns the collected facts about a job's
 * end into its last message. The line checks parse without throwing, so plain text simply counts
 * as no report. The message comes from the first condition that holds, and success is what remains
 * when no failure applies.
 */
#include "handler/puzzles/job_end.h"

#include <nlohmann/json.hpp>

#include "handler/puzzles/job_failure.h"
#include "handler/puzzles/mapper_protocol.h"

namespace norva::handler::puzzles {

bool is_json_line(std::string_view line) { return nlohmann::json::accept(line); }

namespace {

// The numeric "state" of a JSON object line (12.0 is 12 to the page, as it is here).
std::optional<double> state_of(const nlohmann::json& parsed) {
  // A parse with exceptions turned off gives a discarded value for malformed text.
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  const auto state = parsed.find("state");
  if (state == parsed.end() || !state->is_number()) return std::nullopt;
  return state->get<double>();
}

}  // namespace

bool claims_finished(std::string_view line) {
  return state_of(nlohmann::json::parse(line, nullptr, false)) == 12;
}

std::optional<std::string> reported_failure(std::string_view line) {
  const auto parsed = nlohmann::json::parse(line, nullptr, false);
  // An empty optional also differs from 13, so past this line the value is known to be an object
  // and can be searched by key.
  if (state_of(parsed) != 13) return std::nullopt;
  // An "error" that is missing, empty or not a string gives way to "msg".
  for (const char* key : {"error", "msg"}) {
    const auto text = parsed.find(key);
    if (text != parsed.end() && text->is_string() && !text->get<std::string>().empty()) return text->get<std::string>();
  }
  return std::string(line);
}

std::string job_end_message(const JobEnd& end) {
  // Tested first, since a runtime killed by the interruption would otherwise be reported as ended
  // by a signal.
  if (end.interrupted) return std::string(kFinishedMessage);
  JobFailure failure;
  if (end.runtime_failure) {
    failure = {FailureReason::runtime_reported, *end.runtime_failure, ""};
  } else if (end.watch_failure) {
    failure = {FailureReason::wait, *end.watch_failure, end.last_line};
  } else if (!end.status) {
    failure = {FailureReason::end_unknown, "", end.last_line};
  } else if (end.status->signal != 0) {
    failure = {FailureReason::signal, std::to_string(end.status->signal), end.last_line};
  } else if (end.status->code != 0) {
    failure = {FailureReason::exit_code, std::to_string(end.status->code), end.last_line};
  } else if (!end.output_on_disk) {
    failure = {FailureReason::no_output, end.preview, end.last_line};
  } else {
    return std::string(kFinishedMessage);
  }
  return failed_message(failure);
}

}  // namespace norva::handler::puzzles
