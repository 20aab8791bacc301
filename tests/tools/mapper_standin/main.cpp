// norva_mapper_standin: the mapping runtime as the mosaic job tests need it.
//
//   norva_mapper_standin --task <Base64 of the task description>
//
// Checks the command line and the task (its exact compact form, keys in order); a bad one is
// answered "bad task: …" on standard error and exit code 65. Records into the task's home folder:
// mapper_runs.jsonl, one line {"argv":[…],"pid":n} per start, and mapper_stdin, every byte read
// from standard input (appended as it comes). Reads frame lines up to {"frame":""} and then to the
// end of the input, and writes {"progress":{"total":r},"state":4} on standard error for each frame
// (r the share of frame_cnt read), after a first line "started". <home>/mapper_timing receives the
// microseconds from the first frame to the end frame.
//
// Knobs, from NORVA_MAPPER_KNOBS (comma separated); a knob written NAME[=VALUE]@TEXT holds only for
// a job whose home folder contains TEXT:
//   delay=MS        wait this long before exiting        exit=N       exit with code N
//   hang[=TEXT]     never read the input, never exit (only when the home folder holds TEXT)
//   close_stdin     close the input at once
//   flood_stdout    write 1 MB to standard output first  long_stderr  a 10000-byte line on standard error
//   bad_utf8        a line that is not UTF-8 on standard error
//   crlf            end the lines with CR LF             no_final_lf  the last line without a line end
//   helper          leave a child behind (same process group) that holds standard error open; its
//                   process id is written to <home>/mapper_helper
//   slow=MS         wait this long after each frame
//   fail=TEXT       report a failure, {"state":13,"error":"TEXT"}, on standard error before exiting
//   die             end by SIGKILL instead of exiting
//   result=DIR      a finished mosaic: copy DIR's content (dom/, dense/) into the home folder before
//                   exiting (not with exit, fail or die); without it a finished mosaic is one
//                   transparent tile, <home>/dom/0/0_0_0.png
//   no_output       exit without writing any result
//   claim_finished  write the finishing line {"progress":{"total":1.00},"state":12} on standard error
//                   before exiting
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "metaprobe/base64_decode.h"

namespace {

// A one-pixel transparent PNG: the smallest tile pyramid there is.
constexpr char kTransparentTile[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\x60\x00\x02\x00"
    "\x00\x05\x00\x01\x7a\x5e\xab\x3f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

std::map<std::string, std::string> read_knobs(const std::string& home) {
  std::map<std::string, std::string> knobs;
  const char* text = std::getenv("NORVA_MAPPER_KNOBS");
  std::stringstream list(text ? text : "");
  std::string item;
  while (std::getline(list, item, ',')) {
    if (const auto at = item.find('@'); at != std::string::npos) {
      if (home.find(item.substr(at + 1)) == std::string::npos) continue;
      item.resize(at);
    }
    const auto equals = item.find('=');
    if (!item.empty()) knobs[item.substr(0, equals)] = equals == std::string::npos ? "" : item.substr(equals + 1);
  }
  return knobs;
}

[[noreturn]] void refuse(const std::string& why) {
  std::cerr << "bad task: " << why << std::endl;
  std::exit(65);
}

nlohmann::ordered_json check_task(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--task") refuse("expected --task <Base64>");
  const std::string text = metaprobe::base64Decode(argv[2]);
  const auto task = nlohmann::ordered_json::parse(text, nullptr, false);
  if (task.is_discarded()) refuse("not JSON");
  if (task.dump() != text) refuse("not in its compact form");
  const auto expected = nlohmann::ordered_json::parse(
      R"({"home":"","dataset":{"live":true,"form":"kelvo_frame","frame_cnt":0},"locate":{"method":"legacy_sfm"},)"
      R"("dom":{"tiling":{"storage":1}}})");
  nlohmann::ordered_json shape = task;
  if (!task.contains("home") || !task["home"].is_string() || !task.contains("dataset") ||
      !task["dataset"].contains("frame_cnt") || !task["dataset"]["frame_cnt"].is_number_unsigned()) {
    refuse("missing home or frame_cnt");
  }
  shape["home"] = "";
  shape["dataset"]["frame_cnt"] = 0;
  if (shape != expected) refuse("unexpected keys or values: " + text);
  return task;
}

}  // namespace

int main(int argc, char** argv) {
  const auto task = check_task(argc, argv);
  const std::string home = task["home"];
  const auto knobs = read_knobs(home);
  auto has = [&](const char* name) { return knobs.count(name) > 0; };
  auto number = [&](const char* name) { return has(name) ? std::atol(knobs.at(name).c_str()) : 0L; };
  const std::string end = has("crlf") ? "\r\n" : "\n";

  const double frame_cnt = task["dataset"]["frame_cnt"].get<double>();
  {
    nlohmann::json run = {{"argv", std::vector<std::string>(argv, argv + argc)}, {"pid", ::getpid()}};
    std::ofstream(home + "/mapper_runs.jsonl", std::ios::app) << run.dump() << "\n";
  }
  if (has("helper")) {
    const pid_t helper = ::fork();
    if (helper == 0) {
      ::execl("/bin/sleep", "sleep", "3600", static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    std::ofstream(home + "/mapper_helper") << helper;
  }
  std::cerr << "started" << end << std::flush;
  if (has("flood_stdout")) std::cout << std::string(1 << 20, 'o') << std::flush;
  if (has("long_stderr")) std::cerr << std::string(10000, 'L') << end << std::flush;
  if (has("bad_utf8")) std::cerr << "bad \xff\xfe line" << end << std::flush;
  if (has("close_stdin")) ::close(STDIN_FILENO);
  if (has("hang") && home.find(knobs.at("hang")) != std::string::npos) {
    for (;;) ::pause();
  }

  std::ofstream record(home + "/mapper_stdin", std::ios::binary | std::ios::trunc);
  std::string line;
  long frames = 0;
  bool ended = false;
  auto first = std::chrono::steady_clock::now();
  while (std::getline(std::cin, line)) {
    record << line;
    if (!std::cin.eof()) record << '\n';
    record.flush();
    if (ended) continue;
    if (line == R"({"frame":""})") {
      ended = true;
      const auto taken = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - first);
      std::ofstream(home + "/mapper_timing") << taken.count() << "\n";
      continue;
    }
    if (frames == 0) first = std::chrono::steady_clock::now();
    ++frames;
    char total[32];
    std::snprintf(total, sizeof total, "%.2f", frame_cnt > 0 ? frames / frame_cnt : 0.0);
    std::cerr << R"({"progress":{"total":)" << total << R"(},"state":4})" << end << std::flush;
    if (number("slow") > 0) std::this_thread::sleep_for(std::chrono::milliseconds(number("slow")));
  }
  if (number("delay") > 0) std::this_thread::sleep_for(std::chrono::milliseconds(number("delay")));
  std::cerr << "frames " << frames << (ended ? " ended" : " cut off") << (has("no_final_lf") ? "" : end) << std::flush;
  if (has("fail")) {
    std::cerr << nlohmann::json({{"state", 13}, {"error", knobs.at("fail")}}).dump() << end << std::flush;
  }
  if (has("claim_finished")) std::cerr << R"({"progress":{"total":1.00},"state":12})" << end << std::flush;
  if (has("die")) ::raise(SIGKILL);
  if (number("exit") == 0 && !has("fail") && !has("no_output")) {
    if (has("result")) {
      std::filesystem::copy(knobs.at("result"), home,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    } else {
      std::filesystem::create_directories(home + "/dom/0");
      std::ofstream(home + "/dom/0/0_0_0.png", std::ios::binary).write(kTransparentTile, sizeof kTransparentTile - 1);
    }
  }
  return static_cast<int>(number("exit"));
}
