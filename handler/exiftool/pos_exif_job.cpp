/*
 * Runs the position write for a set of photo rows and turns its result into an event and a failure
 * text. write_pos_exif parses the model, loads the lens descriptions and calls start_pos_exif_job,
 * which splits the rows into chunks and gives each chunk its own ExifTool session on a small group
 * of threads. The chunks share one setup and one outcome, which they add to under a mutex. The
 * event and the failure text are derived from that outcome once the job has returned.
 */
#include "handler/exiftool/pos_exif_job.h"

#include <memory>
#include <mutex>

#include "config/image_position/record_lists.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_data/camera_disk_commands.h"
#include "handler/camera_files/camera_options.h"
#include "handler/exiftool/exiftool_program.h"
#include "handler/exiftool/sessions.h"
#include "handler/exiftool/tag_builders.h"
#include "handler/logger/logger.h"
#include "handler/pos_calculator/calculator.h"
#include "handler/runtime/bounded_workers.h"

namespace norva::handler::exiftool {
namespace {

using logger::Level;
using logger::log_message;

constexpr std::size_t kChunkRows = 50;
constexpr std::size_t kSessionsAtOnce = 5;
constexpr std::string_view kFailurePrefix = "处理pos写入exif失败,错误信息：";

}  // namespace

PosExifServices default_pos_exif_services(const runtime::AppHandle& app) {
  PosExifServices services;
  services.read_opts_by_path = [](const std::string& folder) { return camera_data::read_opts_by_path(folder); };
  services.read_camera_opts = [](const Norvainfo& info) { return camera_files::read_camera_opts(info); };
  const pos_calculator::CalculatorSetup calculator =
      app.paths ? pos_calculator::calculator_setup(app.paths->resources_dir, app.paths->data_dir)
                : pos_calculator::CalculatorSetup{};
  // The calculator setup is captured by value because this function outlives the call only through
  // the returned services.
  services.pos_to_kv = [calculator](CameraModel model, const std::string& drone, std::vector<FilterPos> rows) {
    return pos_calculator::pos_to_kv(calculator, model, drone, std::move(rows));
  };
  services.exiftool_path_setting = [] { return exiftool_path_setting(); };
  services.namespace_uri_setting = [] { return norva_namespace_setting(); };
  services.clock = system_clock();
  return services;
}

// The services are called without a check, except exiftool_path_setting, which may be left empty:
// read_camera_opts must be set when opts is empty, pos_to_kv when the configuration row has
// write_pos. pos_to_kv and namespace_uri_setting run inside the chunk threads, so they must bear
// concurrent calls.
PosExifJobOutcome start_pos_exif_job(const runtime::AppHandle& app, const std::string& drone, const std::string& sn,
                                     std::vector<OpticalProperties> opts, std::vector<FilterPos> rows,
                                     const runtime::Channel& channel, CameraModel model, bool new_name_mode,
                                     const PosExifServices& services) {
  PosExifJobOutcome outcome;
  Norvainfo info;
  info.model = camera_model_display_name(model);
  info.sn = sn;
  info.life_cycle = 0;
  // Lens descriptions from the caller win; the substitute lookup receives info, so model and
  // serial number are filled in first.
  info.opts = !opts.empty() ? std::move(opts) : services.read_camera_opts(info);
  // The first configuration row of the model, copied: the table stays free while the sessions run.
  const std::optional<CameraConfig> config = camera_configs::camera_configs().first_of(model);
  // Returning here leaves ran false, which makes the failure text carry no photo count and keeps
  // write_pos_exif from emitting the end event.
  if (!config) {
    outcome.first_reason = "相机型号" + info.model + "没有配置信息";
    return outcome;
  }
  info.camera_config = config;

  // A program that cannot be found does not end the job here: each chunk then counts its own rows
  // as failed, so the outcome still has a number and a reason.
  auto program = exiftool_program_of_run(services.exiftool_path_setting ? services.exiftool_path_setting() : std::nullopt,
                                         app.paths ? app.paths->resources_dir : std::filesystem::path());
  SessionSetup setup;
  setup.program = program ? *program : std::filesystem::path("exiftool");
  setup.scratch = app.paths ? app.paths->data_dir / "temp" : std::filesystem::temp_directory_path();
  setup.permits = std::make_shared<Permits>(static_cast<std::ptrdiff_t>(kSessionsAtOnce));

  std::mutex tally_mutex;
  outcome.ran = true;
  // The chunks wait in this list; at most one thread a session takes them one after the other
  // (the caller's own thread among them), so a long job never holds more threads than sessions.
  std::vector<std::vector<FilterPos>> chunks = copy_in_chunks(rows, kChunkRows);
  // The lambda borrows the locals by reference and outcome is returned right after, so this call
  // must not come back before the last chunk is done.
  runtime::for_each_item(app.runtime, chunks.size(), kSessionsAtOnce, [&](std::size_t index) {
    // Chunks are moved out without a lock, which holds as long as each index is handed out once.
    std::vector<FilterPos> chunk = std::move(chunks[index]);
    if (config->write_pos) chunk = services.pos_to_kv(model, drone, std::move(chunk));
    WriteSessionInput input;
    input.info = info;
    input.rows = std::move(chunk);
    input.new_name_mode = new_name_mode;
    input.namespace_uri = services.namespace_uri_setting();
    input.clock = services.clock;
    input.progress = [channel](std::uint64_t count) { channel.send(std::to_string(count)); };
    WriteTally tally;
    if (program) {
      tally = write_exif_by_pos(input, setup);
    } else {
      log_message(Level::error, "启动exiftool程序失败,报错信息" + program.error());
      // Only rows with copy true were asked for: a chunk of 50 rows with 3 such rows adds 3
      // failures.
      for (const FilterPos& row : input.rows) tally.failed += row.copy ? 1 : 0;
      tally.first_reason = "启动exiftool程序失败,报错信息" + program.error();
    }
    // The lock covers just the merge, so sessions run in parallel. The reason kept comes from the
    // first chunk to get here with one, not from the lowest index.
    std::lock_guard lock(tally_mutex);
    outcome.written += tally.written;
    outcome.failed += tally.failed;
    if (outcome.first_reason.empty()) outcome.first_reason = tally.first_reason;
  });
  return outcome;
}

void emit_pos_exif_end(const runtime::AppHandle& app, bool new_name_mode) {
  if (app.events) app.events->emit("created_flight_success", new_name_mode ? "true" : "false");
}

// Three cases: a job that never ran gives its reason alone, a job without failures gives none even
// if it wrote nothing, and otherwise the count comes before the first reason, as in "3张照片未写入".
std::optional<std::string> pos_exif_failure_text(const PosExifJobOutcome& outcome) {
  if (!outcome.ran) return std::string(kFailurePrefix) + outcome.first_reason;
  if (outcome.failed == 0) return std::nullopt;
  return std::string(kFailurePrefix) + std::to_string(outcome.failed) + "张照片未写入,首个原因:" + outcome.first_reason;
}

Result<void> write_pos_exif(const std::string& model, const std::string& drone, const std::string& sn,
                            const std::string& opt_path, std::vector<FilterPos> photos,
                            const runtime::Channel& channel, const runtime::AppHandle& app,
                            const PosExifServices& services) {
  auto camera = parse_camera_model(model);
  if (!camera) {
    const std::string text = std::string(kFailurePrefix) + camera.error();
    log_message(Level::error, text);
    return Error{text};
  }
  std::vector<OpticalProperties> opts = services.read_opts_by_path(opt_path);
  const PosExifJobOutcome outcome =
      start_pos_exif_job(app, drone, sn, std::move(opts), std::move(photos), channel, *camera, false, services);
  // Emitted before the failure is returned, so the front end hears of the end of a partly failed
  // job too.
  if (outcome.ran) emit_pos_exif_end(app, false);
  if (auto failure = pos_exif_failure_text(outcome)) {
    log_message(Level::error, *failure);
    return Error{*failure};
  }
  return {};
}

}  // namespace norva::handler::exiftool
