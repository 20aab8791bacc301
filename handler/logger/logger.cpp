/*
 * Sends each message through one of two spdlog loggers that differ in target name but share the
 * same sinks. set_destinations builds a complete new pair and swaps it in atomically, while a log
 * call loads the current pair and keeps it alive until its line is written. Levels are filtered
 * here before spdlog is reached.
 */
#include "handler/logger/logger.h"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace norva::handler::logger {
namespace {

constexpr std::size_t kFileSizeLimit = 40000;
constexpr std::size_t kFilesKept = 1;

// The level names in upper case, as the line layout wants them ("WARN", not "warning").
class UpperLevelFlag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    std::string_view name = "INFO";
    switch (msg.level) {
      case spdlog::level::err: name = "ERROR"; break;
      case spdlog::level::warn: name = "WARN"; break;
      case spdlog::level::debug: name = "DEBUG"; break;
      case spdlog::level::trace: name = "TRACE"; break;
      default: break;
    }
    dest.append(name.data(), name.data() + name.size());
  }
  // spdlog clones a formatter to give each sink its own, and the custom flag has to be cloned
  // along with it.
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<UpperLevelFlag>(); }
};

struct Loggers {
  std::shared_ptr<spdlog::logger> program;  // "norva::handler::logger"
  std::shared_ptr<spdlog::logger> handler;  // "norva::handler"
};

std::shared_ptr<spdlog::logger> make_logger(const char* target, const std::vector<spdlog::sink_ptr>& sinks) {
  auto result = std::make_shared<spdlog::logger>(target, sinks.begin(), sinks.end());
  auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local, "\n");
  // The flag is added before the pattern is set, because setting the pattern compiles it and looks
  // up '*' at that moment.
  formatter->add_flag<UpperLevelFlag>('*').set_pattern("[%Y-%m-%d][%H:%M:%S][%*][%n] %v");
  result->set_formatter(std::move(formatter));
  result->set_level(spdlog::level::trace);  // the filter is ours (kMaxLevel), checked before any work
  // Flushes after every line, so a message is in the file when the log call returns.
  result->flush_on(spdlog::level::trace);
  return result;
}

// Starts with a pair of null loggers, which write() skips, so logging before set_destinations does
// nothing. The pointer to the pair itself is never null.
std::atomic<std::shared_ptr<const Loggers>>& current() {
  static std::atomic<std::shared_ptr<const Loggers>> loggers{std::make_shared<const Loggers>()};
  return loggers;
}

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::error: return spdlog::level::err;
    case Level::warn: return spdlog::level::warn;
    case Level::info: return spdlog::level::info;
    case Level::debug: return spdlog::level::debug;
    case Level::trace: return spdlog::level::trace;
  }
  return spdlog::level::info;
}

void write(std::shared_ptr<spdlog::logger> Loggers::*which, Level level, std::string_view text) {
  // Larger numbers mean more detail: with the limit at info (3), debug (4) is dropped and warn (2)
  // passes.
  if (static_cast<int>(level) > static_cast<int>(kMaxLevel)) return;
  const auto loggers = current().load();
  // The text goes in as an argument, not as the format string, so braces inside it are printed as
  // they stand.
  if (const auto& target = (*loggers).*which) target->log(to_spdlog(level), "{}", text);
}

}  // namespace

void log_message(Level level, std::string_view text) { write(&Loggers::program, level, text); }

void log_handler_message(Level level, std::string_view text) { write(&Loggers::handler, level, text); }

Result<void> set_destinations(const Destinations& destinations) {
  std::vector<spdlog::sink_ptr> sinks;
  if (destinations.to_stdout) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  if (destinations.to_stderr) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  Result<void> outcome;
  if (destinations.file) {
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(destinations.file->string(),
                                                                            kFileSizeLimit, kFilesKept));
    } catch (const spdlog::spdlog_ex& failure) {
      // The failure is kept for the caller while the setup goes on with the sinks gathered so far.
      outcome = make_error(failure.what());
    }
  }
  auto loggers = std::make_shared<Loggers>();
  loggers->program = make_logger("norva::handler::logger", sinks);
  loggers->handler = make_logger("norva::handler", sinks);
  // Published only once both loggers are complete; a thread still writing through the old pair
  // holds its own reference to it.
  current().store(std::move(loggers));
  return outcome;
}

}  // namespace norva::handler::logger
