/*
 * Starts the windowless part of the program and takes it down again. start_core prepares the
 * process, opens the first window and runs the start-up task before it builds the core object,
 * whose constructor fills the command table and the plugin operations and supplies the action that
 * creates the disk listener. Calls then enter through the access check, and window events through
 * the listeners in the app handle. Shutdown goes from the listener to the table, the puzzle queue
 * and the pools; quit runs the same steps on a separate thread so that it can stop waiting.
 */
#include "app/dispatch/core.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <system_error>

#include "app/dispatch/access_check.h"
#include "app/dispatch/command_rows.h"
#include "app/dispatch/command_table.h"
#include "context/acl/service_base.h"
#include "config/codec/codec.h"
#include "handler/boot/set_up_application.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_intake/usb_listener.h"
#include "handler/camera_state/camera_state.h"
#include "handler/copy_file/copy_control.h"
#include "handler/logger/logger.h"
#include "handler/plugins/core_operations.h"
#include "handler/puzzles/puzzle_queue.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/front_events.h"
#include "handler/runtime/task_runtime.h"
#include "handler/session/startup_settings.h"
#include "platform/volumes/folder_volumes.h"
#include "platform/volumes/linux_volumes.h"

namespace norva::dispatch {
namespace {

// A volumes_root takes precedence: when it is set, mounts_under is not looked at.
std::shared_ptr<platform::VolumeSource> make_volumes(const CoreOptions& options) {
  if (options.volumes_root) return platform::make_folder_volumes(*options.volumes_root);
  return platform::make_linux_volumes({.mounts_under = options.mounts_under});
}

class RunningCore final : public Core {
 public:
  RunningCore(const CoreOptions& options, std::shared_ptr<EventSink> events, std::shared_ptr<runtime::Windows> windows,
              std::shared_ptr<runtime::OnceStart> usb_listener_start)
      : app_{
            .events = std::move(events),
            .paths = std::make_shared<const runtime::AppPaths>(
                runtime::AppPaths{options.data_dir, options.resources_dir, options.volumes_root}),
            .listeners = std::make_shared<runtime::FrontEventListeners>(),
            .runtime = std::make_shared<runtime::TaskRuntime>(),
            .usb_listener_start = std::move(usb_listener_start),
            .windows = std::move(windows),
            .volumes = make_volumes(options),
            .window_label = {},
        },
        table_(app_.runtime, app_),
        plugins_(std::make_shared<handler::plugins::PluginOperations>()),
        access_(table_, context::acl::build_application_authority(context::service_base()), plugins_, app_) {
    add_commands(table_);
    handler::plugins::add_core_operations(*plugins_, {.open_url = options.open_url});
    // The start can be requested from start_core, before this object exists, so the action is
    // supplied here, once the members it uses are built.
    app_.usb_listener_start->set([this] {
      const std::lock_guard lock(usb_listener_mutex_);
      // Checked under the mutex that shutdown() takes, so a start that comes after shutdown
      // creates no listener.
      if (stopped_) return;
      usb_listener_ = std::make_unique<handler::camera_intake::UsbListener>(handler::camera_intake::CameraContext{
          .app = app_, .volumes = app_.volumes, .state = &handler::camera_state::camera_state(), .timings = {}});
    });
  }

  // Destroying a std::thread that is still joinable would terminate the program, so the join comes
  // first. It has no time limit, unlike quit().
  ~RunningCore() override {
    // After a quit that timed out the shutdown is still running on its thread.
    if (quitting_.joinable()) quitting_.join();
    shutdown();
  }

  Dispatcher& dispatcher() override { return access_; }
  CommandTable& command_table() override { return table_; }
  handler::plugins::PluginOperations& plugin_operations() override { return *plugins_; }

  void deliver_front_event(std::string_view event, std::string payload_json) override {
    app_.listeners->deliver(event, payload_json);
  }

  void start_usb_listener() override { app_.usb_listener_start->start(); }

  void shutdown() override {
    {
      // A listener start already under way finishes first and its listener is then destroyed here;
      // a later one sees stopped_. The lock is released before the slower steps below.
      const std::lock_guard lock(usb_listener_mutex_);
      stopped_ = true;
      usb_listener_.reset();
    }
    // The table goes before the pools, so calls that arrive while the pools wind down are accepted
    // without being handed to them.
    table_.stop();
    handler::puzzles::stop_puzzle_queue();
    app_.runtime->stop();
  }

  bool quit(std::chrono::milliseconds limit) override {
    // The copy is cancelled before the wait begins, since a copy still running would use up the
    // limit.
    const std::vector<std::string> stopped = handler::copy_file::cancel_copy();
    if (!stopped.empty()) {
      handler::logger::log_message(handler::logger::Level::warn,
                                   "程序退出，停止拷贝" + std::to_string(stopped.size()) + "个架次");
    }
    // Shared with the thread, because after a timeout this function returns while the thread has
    // yet to set the promise.
    auto ended = std::make_shared<std::promise<void>>();
    auto done = ended->get_future();
    // Assigning to a std::thread that is still joinable terminates the program, so quit() must not
    // be called again after it has returned false.
    quitting_ = std::thread([this, ended] {
      shutdown();
      ended->set_value();
    });
    // With a limit of 1500 ms, a shutdown that takes 400 ms returns true after about 400 ms. The
    // join is then brief, as only the end of the thread's body is left.
    if (done.wait_for(limit) == std::future_status::ready) {
      quitting_.join();
      return true;
    }
    handler::logger::log_message(handler::logger::Level::warn, "程序退出时仍有任务未结束，不再等待");
    return false;
  }

 private:
  // Declaration order is construction order: table_ is built from app_, and access_ from table_,
  // plugins_ and app_, so they must stay in this sequence.
  runtime::AppHandle app_;
  CommandTable table_;
  std::shared_ptr<handler::plugins::PluginOperations> plugins_;
  AccessCheck access_;
  std::mutex usb_listener_mutex_;
  // Guarded by usb_listener_mutex_, as is usb_listener_.
  bool stopped_ = false;
  std::unique_ptr<handler::camera_intake::UsbListener> usb_listener_;
  std::thread quitting_;
};

}  // namespace

void end_process_now(int exit_code) {
  // _Exit need not write out buffered stdio output, so all output streams are flushed first.
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

Result<void> start_logging(const CoreOptions& options, const LogOptions& log_options) {
  handler::logger::Destinations destinations{.file = std::nullopt,
                                             .to_stdout = log_options.to_stdout,
                                             .to_stderr = log_options.to_stderr};
  const auto folder = options.data_dir / "logs";
  std::error_code error;
  // The error_code overload reports failure without throwing, and a folder that already exists is
  // no error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    (void)handler::logger::set_destinations(destinations);
    return make_error(error.message());
  }
  // Set only once the folder exists; on the failure path above the file stays unset and the log
  // goes to the chosen streams alone.
  destinations.file = folder / "norva.log";
  return handler::logger::set_destinations(destinations);
}

Result<std::unique_ptr<Core>> start_core(CoreOptions options, std::shared_ptr<EventSink> events,
                                        std::shared_ptr<runtime::Windows> windows) {
  // A child that closes a pipe we write to (a runtime, a probe, ExifTool) is an error of that write,
  // never the end of the program; children get the default back before they start.
  std::signal(SIGPIPE, SIG_IGN);
  // Made here and not in the core, because the first window is opened with it before the core
  // exists. The core receives the same object below.
  auto usb_listener_start = std::make_shared<runtime::OnceStart>();
  // Before the first window opens: a start with a remembered login asks for the listener right there.
  usb_listener_start->set_each_call(handler::camera_intake::log_listener_request);
  const auto window = handler::session::apply_startup_settings(
      settings_store::SETTINGS(), settings_store::language_state(), options.data_dir, options.resources_dir);
  handler::session::open_start_window(window, *windows, *usb_listener_start);
  // The window is already open at this point, so a failure here returns an error with the window
  // showing.
  if (auto ready = handler::boot::set_up_application(options.data_dir, options.resources_dir); !ready) {
    return make_error(ready.error());
  }
  if (options.camera_configs) {
    auto rows = codec::read_file<std::vector<CameraConfig>>(*options.camera_configs);
    if (!rows) return make_error(options.camera_configs->string() + ": " + rows.error());
    // Comes after the start-up task, which loads the workbook's rows, so that these replace them,
    // and before the core is built, so that the listener finds them in place.
    handler::camera_configs::camera_configs().replace(std::move(rows).value());
  }
  return std::unique_ptr<Core>(std::make_unique<RunningCore>(options, std::move(events), std::move(windows),
                                                               std::move(usb_listener_start)));
}

}  // namespace norva::dispatch
