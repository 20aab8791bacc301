// The command rows: table.add("name", kind, body, <argument kinds>), where body is a plain function of the decoded arguments returning its value, Result<T>, void, or
// runtime::JsonText; a body that answers later takes a runtime::Responder after its arguments.

#include "app/dispatch/command_rows.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "config/codec/codes.h"
#include "config/flights/export_pos.h"
#include "config/flights/flight_codes.h"
#include "config/flights/flight_info.h"
#include "config/position_row/filter_pos.h"
#include "config/xml_type/combined_structs.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_data/camera_disk_commands.h"
#include "handler/camera_data/pos_text.h"
#include "handler/camera_data/use_wgs84.h"
#include "handler/camera_xml/read_opt_xml.h"
#include "handler/camera_xml/write_xml.h"
#include "handler/copy_file/copy_control.h"
#include "handler/copy_file/copy_driver.h"
#include "handler/copy_file/copying_photos.h"
#include "handler/copy_file/created_flight.h"
#include "handler/db/pos_database.h"
#include "handler/db/pos_rows.h"
#include "handler/drones/get_drones.h"
#include "handler/engine/engine_start.h"
#include "handler/exiftool/pos_exif_job.h"
#include "handler/file/camera_flight_deletion.h"
#include "handler/file/flight_deletion.h"
#include "handler/file/folder_commands.h"
#include "handler/file/puzzle_output.h"
#include "handler/file/local_flight_commands.h"
#include "handler/file/local_flight_listing.h"
#include "handler/file/path_commands.h"
#include "handler/file/text_files.h"
#include "handler/firmware/get_camera_firmware.h"
#include "handler/get_folder_size/folder_size.h"
#include "handler/json/json_commands.h"
#include "handler/mark_file_parser/mrk_files.h"
#include "handler/pos_calculator/photos_by_correct.h"
#include "handler/puzzles/puzzle_queue.h"
#include "handler/read_photos/native_photos.h"
#include "handler/session/settings_commands.h"
#include "handler/tools/add_log.h"
#include "handler/tools/document_commands.h"
#include "handler/tools/open_commands.h"
#include "handler/wayline/kmz_export.h"
#include "handler/wayline/kmz_read.h"
#include "handler/zip/handle_zip_file.h"

namespace norva::dispatch {

// Integer-coded arguments, decoded as unsigned 8-bit integers and then checked against their set.
enum class TabCode : std::uint8_t {};
enum class SplitCode : std::uint8_t {};
enum class EngineModeCode : std::uint8_t {};

}  // namespace norva::dispatch

// These specializations stand outside norva::dispatch because a template of norva::codec can only
// be specialized from a namespace that encloses it. They also have to come before add_commands,
// whose rows instantiate the decoders that use them.
template <>
struct norva::codec::IntCodeInfo<norva::dispatch::TabCode> {
  // The array length must match the list: a length larger than the number of codes would fill the
  // rest with 0, and a smaller one does not compile.
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
};
template <>
struct norva::codec::IntCodeInfo<norva::dispatch::SplitCode> {
  // The enum type itself can hold 0 to 255, so this list is what keeps a split code of 4 from
  // reaching the body.
  static constexpr std::array<std::uint8_t, 4> values{0, 1, 2, 3};
};
template <>
struct norva::codec::IntCodeInfo<norva::dispatch::EngineModeCode> {
  // Modes 0, 1 and 2 pass; a new mode has to be added here before a row can receive it.
  static constexpr std::array<std::uint8_t, 3> values{0, 1, 2};
};

namespace norva::dispatch {
namespace {

using Text = std::string;
using Texts = std::vector<std::string>;
// A row of this kind holds up the caller of invoke() until its body returns, so it suits short
// work.
constexpr Kind S = Kind::sync;
// Many of these rows do little on the worker: they post the real work to the blocking pool and
// return, and the reply follows later from there.
constexpr Kind A = Kind::async;
constexpr Kind F = Kind::file_work;  // reads or writes files: kept off the command workers
constexpr Kind W = Kind::folder_walk;  // walks a whole tree: a few at once, the others queued

}  // namespace

// Fills the table in one pass; a name used twice throws std::logic_error from add_entry. Decoded
// values are handed to the body by position, so the argument kinds must stand in the order of the
// body's parameters, while the key texts must match what the front end sends. Whether a body
// answers by its return value or through a Responder follows from its signature, not from its
// Kind. Arguments that carry paths use path_arg, so a NUL is refused before the body runs.
void add_commands(CommandTable& table) {
  // Both objects hold just their key, so one of each serves every row that needs it; add() copies
  // them into the row.
  const AppHandleArg app;
  const ChannelArg channel;

  // Project, route, settings and log commands.
  namespace store = handler::json_store;
  namespace session = handler::session;
  table.add("read_json", F, &store::read_json, arg<std::uint32_t>("jsonType"), app);
  table.add("add_pro_json", S, &store::add_pro_json, arg<ProjectInfo>("info"), app);
  table.add("edit_pro_json", S, &store::edit_pro_json, arg<ProjectInfo>("info"), app);
  table.add("add_wayline_json", S, &store::add_wayline_json, arg<WayLineMission>("info"), app);
  table.add("edit_wayline_json", S, &store::edit_wayline_json, arg<WayLineMission>("info"), app);
  table.add("save_settings", S, &session::save_settings, arg<UserConfig>("userConfig"), app);
  table.add("get_software_settings", S, &session::get_software_settings);
  // The state arrives as a pointer because decoded values are kept in std::optional, which cannot
  // hold a reference. It is the address of the program's one Lang, so the lambda can dereference
  // it without a test.
  table.add("change_lang", S,
            [](const Text& lang, settings_store::Lang* state, const runtime::AppHandle& handle) {
              session::change_lang(lang, *state, handle);
            },
            arg<Text>("lang"), LanguageStateArg{}, app);
  // The lambda returns nothing, so the reply is null whatever add_log does with the text.
  table.add("add_log", S, [](const Text& level, const Text& data) { handler::tools::add_log(level, data); },
            arg<Text>("level"), arg<Text>("data"));

  // Camera, copy and geotagging commands.
  table.add("remove_usb_device", S, handler::camera_data::remove_usb_device, app);
  table.add("close_login_screen", A, &session::close_login_screen, app);
  // The flights are moved and the handle is copied into the task, since the decoded values end
  // when the row's runner returns. The responder sits behind a shared pointer because the task's
  // call operator is const, while reply_with needs a responder it can change.
  table.add(
      "handle_flight_by_file", A,
      [](std::vector<FlightInfo> flights, const runtime::AppHandle& handle, runtime::Responder responder) {
        // The driver waits for its copy tasks: it runs on the blocking pool, not a command worker.
        handle.runtime->post_blocking([flights = std::move(flights), handle,
                                       responder = std::make_shared<runtime::Responder>(std::move(responder))] {
          // This reply is sent from a pool thread, usually long after invoke() has returned true;
          // reply_with turns the outcome into either the value or the error text.
          reply_with(*responder, handler::copy_file::handle_flight_by_file(flights, handle, handler::db::db_pool(),
                                                                          handler::copy_file::default_copy_services()));
        });
      },
      path_arg<std::vector<FlightInfo>>("newFlights"), app);
  // The row has no appHandle argument, so the lambda keeps a copy of the program's handle, taken
  // while the table is being built. That copy has no window label, so a body that needs to know
  // the invoking window must take the app argument instead.
  table.add(
      "add_copying_photos", A,
      [program = table.program_handle()](std::vector<FilterPos> rows, runtime::Responder responder) {
        // The batches wait for connections and for SQLite: the call runs on the blocking pool.
        program.runtime->post_blocking([rows = std::move(rows), runtime = program.runtime,
                                        responder = std::make_shared<runtime::Responder>(std::move(responder))] {
          // The runtime is passed on to the body as well, so it is captured as a member of its
          // own; the rest of the program handle is not needed in the task.
          reply_with(*responder, handler::copy_file::add_copying_photos(handler::db::db_pool(), rows, runtime));
        });
      },
      path_arg<std::vector<FilterPos>>("record"));
  // The ids come in by const reference and are copied into the task. Capturing them by reference
  // would leave the task with a list that is gone once the runner returns.
  table.add(
      "delete_copying_photos", A,
      [program = table.program_handle()](const Texts& ids, runtime::Responder responder) {
        // The deletion waits for a connection and for SQLite: it runs on the blocking pool.
        program.runtime->post_blocking([ids, responder = std::make_shared<runtime::Responder>(std::move(responder))] {
          reply_with(*responder, handler::db::delete_copying_photos(handler::db::db_pool(), ids));
        });
      },
      arg<Texts>("ids"));
  // Rows without argument kinds decode nothing, so they run even when the call carried no JSON
  // object. A running handle_flight_by_file sits on the blocking pool and not on a command worker,
  // so this row can still get a worker during a copy.
  table.add("cancel_copy", A, handler::copy_file::cancel_copy);
  table.add("get_interrupt_flag", A, handler::copy_file::get_interrupt_flag);
  table.add("get_interrupt_flight", A, handler::copy_file::get_interrupt_flight);
  // The flight is decoded first and the channel second, so a malformed channel text is answered
  // before any job is posted. The channel is copied into the task, which lets the job report
  // progress after this lambda has returned.
  table.add(
      "created_flight", A,
      [](FlightInfo flight, const runtime::Channel& progress, const runtime::AppHandle& handle,
         runtime::Responder responder) {
        // The geotagging job waits for its ExifTool sessions: the body runs on the blocking pool.
        handle.runtime->post_blocking([flight = std::move(flight), progress, handle,
                                       responder = std::make_shared<runtime::Responder>(std::move(responder))] {
          reply_with(*responder,
                     handler::copy_file::created_flight(flight, progress, handle, handler::copy_file::default_copy_services(),
                                                        handler::exiftool::default_pos_exif_services(handle)));
        });
      },
      path_arg<FlightInfo>("newFlight"), channel, app);
  // The default capture copies the texts, the channel and the handle themselves, not the
  // references, so the task owns all it uses. The photos are moved in and moved out again when the
  // task runs, which is why the lambda is mutable and good for one run.
  table.add(
      "write_pos_exif", A,
      [](const Text& model, const Text& drone, const Text& sn, const Text& opt_path, std::vector<FilterPos> photos,
         const runtime::Channel& progress, const runtime::AppHandle& handle, runtime::Responder responder) {
        // The job waits for its ExifTool sessions: it runs on the blocking pool, not a command worker.
        handle.runtime->post_blocking([=, photos = std::move(photos), responder = std::make_shared<runtime::Responder>(
                                                                          std::move(responder))]() mutable {
          reply_with(*responder, handler::exiftool::write_pos_exif(model, drone, sn, opt_path, std::move(photos),
                                                                   progress, handle,
                                                                   handler::exiftool::default_pos_exif_services(handle)));
        });
      },
      arg<Text>("model"), arg<Text>("drone"), arg<Text>("sn"), path_arg<Text>("optPath"),
      path_arg<std::vector<FilterPos>>("photos"), channel, app);

  // Camera configuration, camera file and mark file commands.
  table.add("get_camera_config", F, [] { return runtime::JsonText{handler::camera_configs::get_camera_config()}; });
  // The drone data is JSON text already. Wrapped in JsonText it goes into the reply unchanged;
  // returned as a plain string, {"a":1} would reach the page as a quoted string with escaped
  // quotes.
  table.add("get_drones", S, [](const Text& model) { return runtime::JsonText{handler::drones::get_drones(model)}; },
            arg<Text>("model"));
  table.add("get_camera_firmware", F, handler::firmware::get_camera_firmware, arg<Text>("url"), arg<Text>("version"), app);
  table.add("read_opt_xml", F, handler::camera_xml::read_opt_xml, path_arg<Text>("path"));
  // The names may be absent or null, which the body sees as an empty optional and can tell apart
  // from an empty list.
  table.add("write_xml", F, handler::camera_xml::write_xml, arg<CombinedStructs>("info"),
            arg<std::uint32_t>("xmlType"), path_arg<Text>("path"), arg<std::optional<Texts>>("names"));
  // The lambda puts the handle first for create_mrk_file, while the row keeps it last. It returns
  // nothing, so the page gets null when the call ends without an exception.
  table.add("create_mrk_file", F,
            [](std::uint64_t offset, std::vector<MrkFlights> flights, const runtime::AppHandle& handle) {
              handler::mark_file::create_mrk_file(handle, offset, std::move(flights));
            },
            arg<std::uint64_t>("offset"), path_arg<std::vector<MrkFlights>>("flights"), app);
  table.add("parse_mrk_file", F, [](const Text& path) { return handler::mark_file::parse_mrk_file(path); },
            path_arg<Text>("path"));
  // Two ways lead back to the page: the pages travel over the channel while the body is still
  // running, and the return value becomes the command's one reply.
  table.add(
      "stream_mrk_file", F,
      [](const Text& path, const runtime::Channel& pages) {
        // The callback refers to the channel by reference, so it must not be kept beyond this
        // call.
        return handler::mark_file::send_mrk_file_pages(path, 2000, [&](std::string page) { pages.send(std::move(page)); });
      },
      path_arg<Text>("path"), channel);

  // Local flight commands.
  table.add("get_local_flight", F, handler::file::get_local_flight, app);
  // One path with a NUL in any of the flights refuses the whole list, so no part of it is saved.
  table.add("save_flight", F, handler::file::save_flight, path_arg<std::vector<FlightInfo>>("flights"), app);
  table.add("add_flight_local", F, handler::file::add_flight_local, path_arg<Texts>("paths"), app);
  // These are ids and not paths, so they are read with plain arg and skip the NUL test.
  table.add("delete_local_flight", F, handler::file::delete_local_flight, arg<Texts>("ids"), app);
  // The responder is handed on, so remove_flight itself must see to the answer; run_body adds no
  // null for a body that takes a responder. The cast to TabModuleType relies on the decoder having
  // let through just 0 or 1.
  table.add("remove_flight", A,
            [](TabCode tab, const Texts& paths, const runtime::AppHandle& handle, runtime::Responder responder) {
              handler::file::remove_flight(static_cast<TabModuleType>(tab), paths, handle, std::move(responder));
            },
            arg<TabCode>("tab"), path_arg<Texts>("paths"), app);
  // Same arguments and same handling of the reply as remove_flight; the two rows differ in the
  // function they call, so a change to the argument row of one probably belongs in the other.
  table.add("remove_flight_by_sony", A,
            [](TabCode tab, const Texts& paths, const runtime::AppHandle& handle, runtime::Responder responder) {
              handler::file::remove_flight_by_sony(static_cast<TabModuleType>(tab), paths, handle, std::move(responder));
            },
            arg<TabCode>("tab"), path_arg<Texts>("paths"), app);
  table.add(
      "get_native_photos", A,
      [](const Text& path, const runtime::AppHandle& handle, runtime::Responder responder) {
        auto shared = std::make_shared<runtime::Responder>(std::move(responder));
        // There is no failure branch: whatever get_native_photos returns is sent as a success. The
        // path is copied because the parameter does not outlive the lambda.
        handle.runtime->post_blocking(
            [path, shared] { shared->succeed(handler::read_photos::get_native_photos(path)); });
      },
      path_arg<Text>("path"), app);
  table.add(
      "get_photos_by_correct", A,
      [](const Text& path, const Text& drone, const runtime::AppHandle& handle, runtime::Responder responder) {
        auto shared = std::make_shared<runtime::Responder>(std::move(responder));
        // Built before the task is posted, so the task carries the finished setup and needs no
        // handle. An exception thrown here is still inside answer_once and becomes the reply.
        const auto setup =
            handler::pos_calculator::calculator_setup(handle.paths->resources_dir, handle.paths->data_dir);
        handle.runtime->post_blocking([setup, path, drone, shared] {
          auto rows = handler::pos_calculator::get_photos_by_correct(setup, path, drone);
          // The rows are moved out to spare a copy of the list; the error text has to go through
          // failure_json, because a reply must be valid JSON.
          if (rows.ok()) shared->succeed(std::move(rows).value());
          else shared->fail(failure_json(rows.error()));
        });
      },
      path_arg<Text>("path"), arg<Text>("drone"), app);

  // Processing job and POS file commands.
  table.add("generate_puzzles", A, handler::puzzles::generate_puzzles, arg<Text>("id"), app);
  table.add("interrupt_puzzle_process", A, handler::puzzles::interrupt_puzzle_process, arg<Text>("id"));
  table.add(
      "read_kmz_file", A,
      [](const Text& path, const runtime::AppHandle& handle, runtime::Responder responder) {
        auto shared = std::make_shared<runtime::Responder>(std::move(responder));
        // Just the data folder is copied out of the handle, as the task needs nothing else from
        // it.
        handle.runtime->post_blocking([path, data_dir = handle.paths->data_dir, shared] {
          reply_with(*shared, handler::wayline::read_kmz_file(path, data_dir));
        });
      },
      path_arg<Text>("path"), app);
  // Name, path and data are all texts, so the compiler cannot notice a swap between the lambda's
  // parameters and the argument kinds below. Keep both lists in the same order.
  table.add(
      "write_wayline_file", A,
      [](const Text& name, const Text& path, const Text& data, const runtime::AppHandle& handle,
         runtime::Responder responder) {
        auto shared = std::make_shared<runtime::Responder>(std::move(responder));
        handle.runtime->post_blocking([name, path, data, data_dir = handle.paths->data_dir, shared] {
          reply_with(*shared, handler::wayline::write_wayline_file(name, path, data, data_dir));
        });
      },
      arg<Text>("name"), path_arg<Text>("path"), arg<Text>("data"), app);
  // The enum exists for the decoder's check; the body gets the bare number, which can be 0, 1 or 2
  // here.
  table.add("start_cc_engine", S,
            [](EngineModeCode mode) { return handler::engine::start_cc_engine(static_cast<std::uint32_t>(mode)); },
            arg<EngineModeCode>("mode"));
  table.add("save_coordinate", S, handler::camera_data::save_coordinate, arg<std::uint32_t>("coordinate"));
  table.add("export_pos_file", S, handler::camera_data::export_pos_file, path_arg<Text>("path"),
            arg<std::vector<ExportPOS>>("data"));
  table.add("split_pos_by_line", F,
            [](const Text& path, std::uint32_t ignore, SplitCode split_type) {
              auto split = handler::camera_data::split_pos_by_line(path, ignore, static_cast<std::uint8_t>(split_type));
              // The order is part of the reply: the page finds the body rows at index 0 and the
              // head rows at index 1. Both entries are present even when one of them has no rows.
              return std::vector<handler::camera_data::Rows>{std::move(split.body), std::move(split.head)};
            },
            path_arg<Text>("path"), arg<std::uint32_t>("ignore"), arg<SplitCode>("splitType"));
  table.add("read_opts", F, handler::camera_data::read_opts, path_arg<Text>("path"));
  table.add("read_opts_by_path", F, handler::camera_data::read_opts_by_path, path_arg<Text>("path"));

  // File and folder commands.
  table.add("file_is_exist", S, handler::file::file_is_exist, path_arg<Text>("path"));
  // The volumes are captured when the table is built, so the program handle must have them by
  // then; a later change to the handle is not seen here. They are dereferenced on each call.
  table.add("get_drive_info", S,
            [volumes = table.program_handle().volumes](const Text& path) {
              const auto info = handler::camera_data::get_drive_info(path, *volumes);
              // The object is written by hand, which works because both values are numbers and
              // need no escaping: 100 and 40 give {"total_size":100,"free_size":40}.
              return runtime::JsonText{"{\"total_size\":" + std::to_string(info.total_size) +
                                       ",\"free_size\":" + std::to_string(info.free_size) + "}"};
            },
            path_arg<Text>("path"));
  table.add("create_folder", F, handler::file::create_folder, path_arg<Text>("path"));
  // The path is read under "source" here and in delete_file, but under "path" in remove_file_dir.
  // A key that does not match the page's argument makes decoding fail, so the body never runs.
  table.add("delete_dir", F, handler::file::delete_dir, path_arg<Text>("source"));
  table.add("delete_file", F, handler::file::delete_file, path_arg<Text>("source"));
  table.add("remove_file_dir", F, handler::file::remove_file_dir, path_arg<Text>("path"));
  table.add("remove_puzzle_output", F, [](const Text& id) { return handler::file::remove_puzzle_output(id); },
            arg<Text>("id"));
  // Both arguments are texts, so swapping them would still compile and would reverse the direction
  // of the copy. The same holds for copy_dir_all.
  table.add("copy_file_to_path", F, handler::file::copy_file_to_path, path_arg<Text>("from"), path_arg<Text>("to"));
  table.add("copy_dir_all", F, handler::file::copy_dir_all, path_arg<Text>("from"), path_arg<Text>("to"));
  // This row and get_folder_size are the two that go through post_folder_walk, so they share its
  // limit and may wait for each other.
  table.add("count_files_in_directory", W, handler::file::count_files_in_directory, path_arg<Text>("dir"),
            arg<Text>("fileType"));
  table.add("get_folder_size", W, handler::get_folder_size::folder_size, path_arg<Text>("path"));
  table.add("get_file_metadata", F, handler::file::get_file_metadata, path_arg<Text>("path"));

  // File reading, writing and opening commands.
  table.add("read_file_by_line", F, handler::file::read_file_by_line, path_arg<Text>("path"));
  table.add("read_file_directory", F, handler::file::read_file_directory, path_arg<Text>("source"));
  table.add("read_file_to_string", F, handler::file::read_file_to_string, path_arg<Text>("path"));
  table.add("write_txt_file", F, [](const Text& data, const Text& path) { return handler::file::write_text_file(data, path); },
            arg<Text>("data"), path_arg<Text>("path"));
  // The bytes come as a value inside the argument object. A call whose whole body is raw bytes has
  // no such object and is refused at the key "buffer".
  table.add("write_bin_file", F,
            [](const std::vector<std::uint8_t>& buffer, const Text& path, bool flag, const runtime::AppHandle& handle) {
              return handler::file::write_bin_file(buffer, path, flag, handle.paths->data_dir);
            },
            arg<std::vector<std::uint8_t>>("buffer"), path_arg<Text>("path"), arg<bool>("flag"), app);
  table.add("handle_zip_file", S, handler::zip::handle_zip_file, path_arg<Text>("path"));
  // The opener is fetched on each call, not when the table is built. The lambda returns nothing,
  // so the page gets null and learns nothing about the outcome.
  table.add("open_folder", S, [](const Text& path) { handler::tools::open_folder(path, *platform::program_opener()); },
            path_arg<Text>("path"));
  // Unlike open_folder, this returns what open_document yields, so its result decides the reply.
  // The policy row below differs just in the Document value.
  table.add("open_help_file", S,
            [](const runtime::AppHandle& handle) {
              return handler::tools::open_document(handler::tools::Document::help, handle, *platform::program_opener());
            },
            app);
  table.add("open_policy_file", S,
            [](const runtime::AppHandle& handle) {
              return handler::tools::open_document(handler::tools::Document::policy, handle, *platform::program_opener());
            },
            app);
  // The address is read under the key "path" and with path_arg, so a NUL in it is refused as in a
  // file path.
  table.add("open_website", S, [](const Text& path) { handler::tools::open_website(path, *platform::program_opener()); },
            path_arg<Text>("path"));
}

}  // namespace norva::dispatch
