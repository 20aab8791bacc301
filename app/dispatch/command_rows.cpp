// The command rows. A body plugs in by replacing its stub(...) line with
//   table.add("name", kind, body, <the same argument kinds, record stand-ins replaced by arg<Record>>)
// where body is a plain function of the decoded arguments returning its value, Result<T>, void, or
// runtime::JsonText; a body that answers later takes a runtime::Responder after its arguments.
#include "app/dispatch/command_rows.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "config/codec/codes.h"
#include "config/position_row/filter_pos.h"
#include "config/xml_type/combined_structs.h"
#include "handler/camera_configs/camera_configs.h"
#include "handler/camera_xml/read_opt_xml.h"
#include "handler/camera_xml/write_xml.h"
#include "handler/drones/get_drones.h"
#include "handler/json/json_commands.h"
#include "handler/session/settings_commands.h"
#include "handler/tools/add_log.h"

namespace norva::dispatch {

// Integer-coded arguments, decoded as unsigned 8-bit integers and then checked against their set.
enum class TabCode : std::uint8_t {};
enum class SplitCode : std::uint8_t {};
enum class EngineModeCode : std::uint8_t {};

}  // namespace norva::dispatch

template <>
struct norva::codec::IntCodeInfo<norva::dispatch::TabCode> {
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
};
template <>
struct norva::codec::IntCodeInfo<norva::dispatch::SplitCode> {
  static constexpr std::array<std::uint8_t, 4> values{0, 1, 2, 3};
};
template <>
struct norva::codec::IntCodeInfo<norva::dispatch::EngineModeCode> {
  static constexpr std::array<std::uint8_t, 3> values{0, 1, 2};
};

namespace norva::dispatch {
namespace {

using Text = std::string;
using Texts = std::vector<std::string>;
constexpr Kind S = Kind::sync;
constexpr Kind A = Kind::async;

// The body of a command that is not part of this build: the arguments were decoded; the answer
// says so.
struct Unavailable {
  std::string name;
  template <class... Values>
  void operator()(Values&&... values) const {
    auto& responder = std::get<sizeof...(Values) - 1>(std::forward_as_tuple(values...));
    responder.fail(failure_json("command " + name + " is not available in this build"));
  }
};

template <class... Args>
void pending(CommandTable& table, const char* name, Kind kind, Args... args) {
  table.add(name, kind, Unavailable{name}, args...);
}

}  // namespace

std::vector<std::string> add_commands(CommandTable& table) {
  const AppHandleArg app;
  const ChannelArg channel;
  std::vector<std::string> missing;
  auto stub = [&](const char* name, Kind kind, auto... args) {
    missing.push_back(name);
    pending(table, name, kind, args...);
  };

  // Project, route, settings and log commands.
  namespace store = handler::json_store;
  namespace session = handler::session;
  table.add("read_json", A, &store::read_json, arg<std::uint32_t>("jsonType"), app);
  table.add("add_pro_json", S, &store::add_pro_json, arg<ProjectInfo>("info"), app);
  table.add("edit_pro_json", S, &store::edit_pro_json, arg<ProjectInfo>("info"), app);
  table.add("add_wayline_json", S, &store::add_wayline_json, arg<WayLineMission>("info"), app);
  table.add("edit_wayline_json", S, &store::edit_wayline_json, arg<WayLineMission>("info"), app);
  table.add("save_settings", S, &session::save_settings, arg<UserConfig>("userConfig"), app);
  table.add("get_software_settings", S, &session::get_software_settings);
  table.add("change_lang", S,
            [](const Text& lang, settings_store::Lang* state, const runtime::AppHandle& handle) {
              session::change_lang(lang, *state, handle);
            },
            arg<Text>("lang"), LanguageStateArg{}, app);
  table.add("add_log", S, [](const Text& level, const Text& data) { handler::tools::add_log(level, data); },
            arg<Text>("level"), arg<Text>("data"));

  // Camera, copy and geotagging commands.
  stub("remove_usb_device", S, app);
  table.add("close_login_screen", A, &session::close_login_screen, app);
  stub("handle_flight_by_file", A, RecordListArg{"newFlights", "FlightInfo"}, app);
  stub("add_copying_photos", A, arg<std::vector<FilterPos>>("record"));
  stub("delete_copying_photos", A, arg<Texts>("ids"));
  stub("cancel_copy", A);
  stub("get_interrupt_flag", A);
  stub("get_interrupt_flight", A);
  stub("created_flight", A, RecordArg{"newFlight", "FlightInfo"}, channel, app);
  stub("write_pos_exif", A, arg<Text>("model"), arg<Text>("drone"), arg<Text>("sn"), arg<Text>("optPath"),
       arg<std::vector<FilterPos>>("photos"), channel, app);

  // Camera configuration, camera file and mark file commands.
  table.add("get_camera_config", A, [] { return runtime::JsonText{handler::camera_configs::get_camera_config()}; });
  table.add("get_drones", S, [](const Text& model) { return runtime::JsonText{handler::drones::get_drones(model)}; },
            arg<Text>("model"));
  stub("get_camera_firmware", A, arg<Text>("url"), arg<Text>("version"), app);
  table.add("read_opt_xml", A, handler::camera_xml::read_opt_xml, arg<Text>("path"));
  table.add("write_xml", A, handler::camera_xml::write_xml, arg<CombinedStructs>("info"),
            arg<std::uint32_t>("xmlType"), arg<Text>("path"), arg<std::optional<Texts>>("names"));
  stub("create_mrk_file", A, arg<std::uint64_t>("offset"), RecordListArg{"flights", "MrkFlights"});
  stub("parse_mrk_file", A, arg<Text>("path"));

  // Local flight commands.
  stub("get_local_flight", A, app);
  stub("save_flight", A, RecordListArg{"flights", "FlightInfo"}, app);
  stub("add_flight_local", A, arg<Texts>("paths"), app);
  stub("delete_local_flight", A, arg<Texts>("ids"), app);
  stub("remove_flight", A, arg<TabCode>("tab"), arg<Texts>("paths"), app);
  stub("remove_flight_by_sony", A, arg<TabCode>("tab"), arg<Texts>("paths"), app);
  stub("get_native_photos", A, arg<Text>("path"));
  stub("get_photos_by_correct", A, arg<Text>("path"), arg<Text>("drone"));

  // Processing job and POS file commands.
  stub("generate_puzzles", A, arg<Text>("id"), app);
  stub("interrupt_puzzle_process", A, arg<Text>("id"));
  stub("read_kmz_file", A, arg<Text>("path"), app);
  stub("write_wayline_file", A, arg<Text>("name"), arg<Text>("path"), arg<Text>("data"), app);
  stub("start_cc_engine", S, arg<EngineModeCode>("mode"));
  stub("save_coordinate", S, arg<std::uint32_t>("coordinate"));
  stub("export_pos_file", S, arg<Text>("path"), RecordListArg{"data", "ExportPOS"});
  stub("split_pos_by_line", A, arg<Text>("path"), arg<std::uint32_t>("ignore"), arg<SplitCode>("splitType"));
  stub("read_opts", A, arg<Text>("path"));
  stub("read_opts_by_path", A, arg<Text>("path"));

  // File and folder commands.
  stub("file_is_exist", S, arg<Text>("path"));
  stub("get_drive_info", S, arg<Text>("path"));
  stub("create_folder", A, arg<Text>("path"));
  stub("delete_dir", A, arg<Text>("source"));
  stub("delete_file", A, arg<Text>("source"));
  stub("remove_file_dir", A, arg<Text>("path"));
  stub("copy_file_to_path", A, arg<Text>("from"), arg<Text>("to"));
  stub("copy_dir_all", A, arg<Text>("from"), arg<Text>("to"));
  stub("count_files_in_directory", A, arg<Text>("dir"), arg<Text>("fileType"));
  stub("get_folder_size", A, arg<Text>("path"));
  stub("get_file_metadata", A, arg<Text>("path"));

  // File reading, writing and opening commands.
  stub("read_file_by_line", A, arg<Text>("path"));
  stub("read_file_directory", A, arg<Text>("source"));
  stub("read_file_to_string", A, arg<Text>("path"));
  stub("write_txt_file", A, arg<Text>("data"), arg<Text>("path"));
  stub("write_bin_file", A, arg<std::vector<std::uint8_t>>("buffer"), arg<Text>("path"), arg<bool>("flag"), app);
  stub("handle_zip_file", S, arg<Text>("path"));
  stub("open_folder", S, arg<Text>("path"));
  stub("open_help_file", S, app);
  stub("open_policy_file", S, app);
  stub("open_website", S, arg<Text>("path"));
  return missing;
}

}  // namespace norva::dispatch
