// The core of norva without a window: start-up (folders, position database, tables), the log, the
// task pools and the command dispatcher. The desktop shell and the test tools start it the same way:
//
//   start_logging(options)                 once, as early as possible (the shell logs before start-up)
//   auto core = start_core(options, sink, windows)
//                                          decides and opens the first window from the settings, runs
//                                          the start-up task to its end, then serves commands
//   core->dispatcher().invoke(call, reply)  for every command call of a window
//   core->deliver_front_event(name, json)   for every event a window sends to the program
//   core->quit(limit)                       when the user ends the program (Quit, the last window
//                                          closed); end_process_now() when it answers false
//   core->shutdown()                        once, when the program ends
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/dispatch/dispatcher.h"
#include "config/result.h"
#include "handler/event_sink.h"
#include "handler/plugins/plugin_operations.h"
#include "handler/runtime/windows.h"

namespace norva::dispatch {

class CommandTable;

struct CoreOptions {
  // The application data folder: temp/, norva.db, logs/ and the userData stores live here.
  std::filesystem::path data_dir;
  // The resource folder: the folder that holds resources/ (resources/config/Settings.toml,
  // resources/config/norvaConfig.xlsx) and posemill's offset table config/offset.csv. Beside the
  // executable unless NORVA_RESOURCES or --resources names another.
  std::filesystem::path resources_dir;
  // Root of the volume test double (every folder under it is a camera volume); empty: the real volumes.
  std::optional<std::filesystem::path> volumes_root;
  // Hands a link the page asks to open (plugin:shell|open; http, https, mailto, tel) to the system.
  std::function<void(const std::string& url)> open_url;
  // Without volumes_root: watch the real mount table, and take every mount below this folder
  // (tmpfs too) as a volume instead of the removable block devices. Empty: removable devices.
  std::optional<std::filesystem::path> mounts_under;
  // Tests: a JSON list of camera configuration rows used instead of the configuration workbook's,
  // in place before the removable-disk listener can start.
  std::optional<std::filesystem::path> camera_configs;
};

struct LogOptions {
  // Also write every line to standard output (the shell does; norva-invoke does not, its standard
  // output carries replies).
  bool to_stdout = true;
  // Also write every line to standard error.
  bool to_stderr = false;
};

// Sets up the program's log: the file <data_dir>/logs/norva.log (40000 bytes, one file kept) and the
// streams chosen in LogOptions, in local time, level info. Safe to call more than once; the last call
// wins. Fails only when the log folder cannot be created (the log then goes to the streams alone).
Result<void> start_logging(const CoreOptions& options, const LogOptions& log_options = {});

class Core {
 public:
  virtual ~Core() = default;

  // Every call of a page: plugin calls pass the access check and run from plugin_operations(), the
  // program's commands go to the command table. invoke() is called from the shell's main thread
  // (synchronous bodies run there).
  virtual Dispatcher& dispatcher() = 0;

  // The program's commands alone (test tools list and extend it).
  virtual CommandTable& command_table() = 0;

  // The plugin operations; the shell adds its window, dialog and event operations when it attaches.
  virtual handler::plugins::PluginOperations& plugin_operations() = 0;

  // An event sent by a window to the program (for instance "abort_download"): handed to every
  // program listener of that name; an event without listener is dropped. Safe from any thread.
  virtual void deliver_front_event(std::string_view event, std::string payload_json) = 0;

  // Starts the removable-disk listener; only the first call of the run starts it (the shell calls
  // this once the main window is shown after a remembered login, close_login_screen after a login).
  virtual void start_usb_listener() = 0;

  // Ends the program's side: later calls are accepted and never answered, bodies running on a
  // worker are awaited, queued and waiting calls (deferred replies) are dropped without a reply.
  // Idempotent; also run by the destructor.
  virtual void shutdown() = 0;

  // The user ends the program, which does not wait for its tasks: a running copy is stopped as
  // cancel_copy stops it (its ExifTool sessions ended, no partial photo left, its flights resumable
  // at the next start), then shutdown() runs, waited for at most `limit`. False when it had not
  // ended by then: the caller ends the process at once with end_process_now(), as a killed program
  // ends (every file the program writes is written whole or not at all).
  virtual bool quit(std::chrono::milliseconds limit) = 0;
};

// How long the program waits for its tasks when the user ends it, so that it is gone within 2 s.
inline constexpr std::chrono::milliseconds kQuitWait{1500};

// Ends the process now with `exit_code`, running no destructor (threads of the core may still run).
[[noreturn]] void end_process_now(int exit_code);

// Ignores SIGPIPE for the whole program, loads the settings (language, a remembered skip_login
// consumed and saved) and opens the window they name through `windows` — "main" after a remembered
// login (which starts the removable-disk listener), else "loginScreen" —, then runs the start-up
// task (temp folder, norva.db with pos_info and index_pos, the pool, the configuration and offset
// tables) and returns the running core. Fails only where the program must stop: the temp folder
// cannot be created ("创建temp文件夹失败" and the error). `windows` is also what command bodies
// reach the windows through.
Result<std::unique_ptr<Core>> start_core(CoreOptions options, std::shared_ptr<EventSink> events,
                                        std::shared_ptr<runtime::Windows> windows);

}  // namespace norva::dispatch
