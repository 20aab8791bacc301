// The camera intake over a prepared set of camera disks (folders under VOLUMES):
//
//   intake_bench VOLUMES CONFIGS LOG announce [RUNS]   time from the intake's start (the end of the
//                                                      arrival debounce) to its last handleDrives
//   intake_bench VOLUMES CONFIGS LOG wait SECONDS      CPU share of the disk-set wait while a disk
//                                                      is missing
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "config/codec/codec.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_intake/intake.h"
#include "handler/logger/logger.h"
#include "platform/volumes/folder_volumes.h"

namespace {

using namespace norva;
using Clock = std::chrono::steady_clock;

// Each handleDrives event overwrites the time of the one before, so after a run last_drive belongs
// to the last of them.
class TimingSink final : public EventSink {
 public:
  void emit(std::string_view event, std::string) override {
    if (event == "handleDrives") last_drive = Clock::now();
  }
  void send_channel(std::uint64_t, std::string) override {}
  Clock::time_point last_drive;
};

// User plus system time of the whole process, all threads included, so the difference of two calls
// also covers work on the intake thread. 2 s and 500000 microseconds give 2.5.
double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: intake_bench VOLUMES CONFIGS LOG announce [RUNS] | wait SECONDS\n");
    return 2;
  }
  auto rows = codec::read_file<std::vector<CameraConfig>>(argv[2]);
  if (!rows) {
    std::fprintf(stderr, "%s\n", rows.error().c_str());
    return 1;
  }
  handler::camera_configs::camera_configs().replace(std::move(rows).value());
  (void)handler::logger::set_destinations({.file = std::filesystem::path(argv[3])});
  const std::string mode = argv[4];
  // One number serves both modes: runs for announce, seconds for wait.
  const int count = argc > 5 ? std::atoi(argv[5]) : 20;

  auto sink = std::make_shared<TimingSink>();
  handler::camera_intake::CameraContext context;
  context.app.events = sink;
  context.volumes = platform::make_folder_volumes(argv[1]);

  if (mode == "announce") {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
      // A fresh state for each run keeps what an earlier run recorded from shortening the next.
      // The context holds only a pointer, so it must be set again each time.
      handler::camera_state::CameraState state;
      context.state = &state;
      const auto start = Clock::now();
      // A default-made stop token can never be stopped, so this returns only when the intake ends
      // by itself.
      handler::camera_intake::handle_drives(context, std::stop_token());
      ms.push_back(std::chrono::duration<double, std::milli>(sink->last_drive - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // With an even count the median is the upper of the two middle values: of 20 runs, the
    // eleventh.
    std::printf("intake to last handleDrives over %d runs: min %.2f ms, median %.2f ms, max %.2f ms\n", count,
                ms.front(), ms[ms.size() / 2], ms.back());
    return 0;
  }
  handler::camera_state::CameraState state;
  context.state = &state;
  std::stop_source stop;
  // Declared after state and stop, the thread is destroyed and joined before either of them goes
  // away.
  std::jthread intake([&] { handler::camera_intake::handle_drives(context, stop.get_token()); });
  std::this_thread::sleep_for(std::chrono::seconds(1));  // attached, information read: now waiting
  const double before = cpu_seconds();
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(count));
  const double used = cpu_seconds() - before;
  // The sleep may last longer than asked, so the share is taken of the measured time.
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  // The intake listens to this source, not to the jthread's own, so without the request the join
  // at the end of main would wait for the missing disk.
  stop.request_stop();
  std::printf("disk-set wait with a disk missing: %.3f s CPU over %.1f s = %.2f%%\n", used, wall, 100.0 * used / wall);
  return 0;
}
