// The command table through norva-invoke: names, kinds, argument rows and the failure texts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/integration/invoke_process.h"

namespace norva::testing {
namespace {

using nlohmann::json;

// One argument of a row: its key and a valid value ("" for the injected application handle and
// language state).
struct Arg {
  // Must equal the key that --list-commands prints, since the table test compares the two.
  std::string key;
  // JSON source text, not a plain value: a string argument carries its own quotes, as in "EN" with
  // quotes inside the raw literal. An empty sample keeps the key in the expected listing but
  // leaves it out of the calls.
  std::string sample;
};
// One expected command. The same row drives three checks: the listing, a call with valid samples,
// and a call with no arguments.
struct Row {
  std::string name;
  std::string kind;
  // Order matters. It is compared with the listed keys, and the first argument with a sample is
  // the one an empty call must report as missing.
  std::vector<Arg> args;
};

// The empty sample marks an argument that the caller does not send. It appears in the key lists
// but is skipped when a call is built and when the first required key is looked up.
const Arg kApp{"appHandle", ""};
const Arg kState{"state", ""};
// One complete record in an array. Dropping its copy field is an argument error, which
// MissingKeysAndWrongTypes checks with the same record cut short.
const std::string kFilterPos = R"([{"camera":1,"group_name":"g","copy":false}])";
// A flight with its required fields only, in a folder that does not exist.
const std::string kFlight =
    R"({"id":"f","label":"L","size":0,"path":"/nonexistent/norva/f","tabModuleType":0,"cameraMode":3,)"
    R"("createTime":0,"dateTime":"","photoNumber":0,"copyState":0})";

// The list is built on the first call, when a test is already running, so kApp, kState, kFilterPos
// and kFlight are initialised by then. Callers share one vector and get a const reference to it.
const std::vector<Row>& command_rows() {
  // Several samples sit on the edge of what is accepted: 4294967295 is the largest u32, 0 and 255
  // are the ends of a byte, mode 2 and splitType 3 are the highest allowed choices.
  // MissingKeysAndWrongTypes sends the next value up (4294967296, 256, 3 and 4) and expects a
  // refusal. A new command needs a row here and new totals in the table test. If it takes no
  // caller-supplied arguments, it also needs an entry in kAnswers.
  static const std::vector<Row> rows = {
      {"read_json", "async", {{"jsonType", "1"}, kApp}},
      {"add_pro_json", "sync", {{"info", "{}"}, kApp}},
      {"edit_pro_json", "sync", {{"info", "{}"}, kApp}},
      {"add_wayline_json", "sync", {{"info", "{}"}, kApp}},
      {"edit_wayline_json", "sync", {{"info", "{}"}, kApp}},
      {"save_settings", "sync", {{"userConfig", "{}"}, kApp}},
      {"get_software_settings", "sync", {}},
      {"change_lang", "sync", {{"lang", R"("EN")"}, kState, kApp}},
      {"add_log", "sync", {{"level", R"("info")"}, {"data", R"("x")"}}},
      {"remove_usb_device", "sync", {kApp}},
      {"close_login_screen", "async", {kApp}},
      {"handle_flight_by_file", "async", {{"newFlights", "[" + kFlight + "]"}, kApp}},
      {"add_copying_photos", "async", {{"record", kFilterPos}}},
      {"delete_copying_photos", "async", {{"ids", R"(["a"])"}}},
      {"cancel_copy", "async", {}},
      {"get_interrupt_flag", "async", {}},
      {"get_interrupt_flight", "async", {}},
      {"created_flight", "async", {{"newFlight", kFlight}, {"channel", R"("__CHANNEL__:7")"}, kApp}},
      {"write_pos_exif",
       "async",
       {{"model", R"("m")"},
        {"drone", R"("d")"},
        {"sn", R"("s")"},
        {"optPath", R"("o")"},
        {"photos", kFilterPos},
        {"channel", R"("__CHANNEL__:7")"},
        kApp}},
      {"get_camera_config", "async", {}},
      {"get_drones", "sync", {{"model", R"("x")"}}},
      {"get_camera_firmware", "async", {{"url", R"("u")"}, {"version", R"("v")"}, kApp}},
      {"read_opt_xml", "async", {{"path", R"("absent.xml")"}}},
      {"write_xml", "async", {{"info", "{}"}, {"xmlType", "0"}, {"path", R"("p")"}, {"names", R"(["n"])"}}},
      {"create_mrk_file", "async", {{"offset", "1"}, {"flights", R"([{"path":"p","label":"l","src":"s"}])"}, kApp}},
      {"parse_mrk_file", "async", {{"path", R"("p")"}}},
      {"stream_mrk_file", "async", {{"path", R"("p")"}, {"channel", R"("__CHANNEL__:7")"}}},
      {"get_local_flight", "async", {kApp}},
      {"save_flight", "async", {{"flights", "[]"}, kApp}},
      {"add_flight_local", "async", {{"paths", "[]"}, kApp}},
      {"delete_local_flight", "async", {{"ids", R"(["a"])"}, kApp}},
      {"remove_flight", "async", {{"tab", "1"}, {"paths", "[]"}, kApp}},
      {"remove_flight_by_sony", "async", {{"tab", "0"}, {"paths", "[]"}, kApp}},
      {"get_native_photos", "async", {{"path", R"("absent")"}, kApp}},
      {"get_photos_by_correct", "async", {{"path", R"("absent")"}, {"drone", R"("d")"}, kApp}},
      {"generate_puzzles", "async", {{"id", R"("i")"}, kApp}},
      {"interrupt_puzzle_process", "async", {{"id", R"("i")"}}},
      {"read_kmz_file", "async", {{"path", R"("p")"}, kApp}},
      {"write_wayline_file", "async", {{"name", R"("n")"}, {"path", R"("p")"}, {"data", R"("d")"}, kApp}},
      {"start_cc_engine", "sync", {{"mode", "2"}}},
      {"save_coordinate", "sync", {{"coordinate", "4294967295"}}},
      {"export_pos_file", "sync", {{"path", R"("p")"}, {"data", "[]"}}},
      {"split_pos_by_line", "async", {{"path", R"("p")"}, {"ignore", "0"}, {"splitType", "3"}}},
      {"read_opts", "async", {{"path", R"("p")"}}},
      {"read_opts_by_path", "async", {{"path", R"("p")"}}},
      {"file_is_exist", "sync", {{"path", R"("p")"}}},
      {"get_drive_info", "sync", {{"path", R"("p")"}}},
      {"create_folder", "async", {{"path", R"("p")"}}},
      {"delete_dir", "async", {{"source", R"("p")"}}},
      {"delete_file", "async", {{"source", R"("p")"}}},
      {"remove_file_dir", "async", {{"path", R"("p")"}}},
      // The mosaic output's own removal (the flight's output folder, never its photos).
      {"remove_puzzle_output", "async", {{"id", R"("p")"}}},
      {"copy_file_to_path", "async", {{"from", R"("a")"}, {"to", R"("b")"}}},
      {"copy_dir_all", "async", {{"from", R"("a")"}, {"to", R"("b")"}}},
      {"count_files_in_directory", "async", {{"dir", R"("a")"}, {"fileType", R"(".JPG")"}}},
      {"get_folder_size", "async", {{"path", R"("p")"}}},
      {"get_file_metadata", "async", {{"path", R"("p")"}}},
      {"read_file_by_line", "async", {{"path", R"("p")"}}},
      {"read_file_directory", "async", {{"source", R"("p")"}}},
      {"read_file_to_string", "async", {{"path", R"("p")"}}},
      {"write_txt_file", "async", {{"data", R"("d")"}, {"path", R"("p")"}}},
      {"write_bin_file", "async", {{"buffer", "[0,255]"}, {"path", R"("p")"}, {"flag", "true"}, kApp}},
      {"handle_zip_file", "sync", {{"path", R"("p")"}}},
      {"open_folder", "sync", {{"path", R"("p")"}}},
      {"open_help_file", "sync", {kApp}},
      {"open_policy_file", "sync", {kApp}},
      {"open_website", "sync", {{"path", R"("p")"}}},
  };
  return rows;
}

// The settings record before any settings were saved.
const json kDefaultSettings = json::parse(
    R"({"user_config":null,"language":"","theme":"","software":0,"create_mrk":null,"show_puzzle":null,)"
    R"("show_wayline":null,"show_posing":null,"show_accurate_surface":null,"show_vertical":null,)"
    R"("show_scale_tools":null,"show_calculator":null,"show_arrange":null,"show_metadata":null,)"
    R"("show_convert_opt":null,"show_setup_engine":null,"show_mark_parser":null,"show_contact":null,)"
    R"("show_feedback":null,"show_help":null,"show_about":null,"oem":null,"oem_name_cn":"","oem_name_en":""})");

// The expected outcome of one call: ok tells success from failure, and value is then either the
// result or the error text.
struct Answer {
  bool ok;
  json value;
};

// For a call whose argument is present but whose record lacks a field. With add_pro_json, info and
// id it gives: invalid args `info` for command `add_pro_json`: missing field `id`. An absent
// argument reads differently, see missing().
Answer refused_record(const std::string& command, const std::string& key, const std::string& field) {
  return {false, "invalid args `" + key + "` for command `" + command + "`: missing field `" + field + "`"};
}

// The commands whose bodies this build has, with what a call with the rows' samples answers.
const std::map<std::string, Answer> kAnswers = {
    {"add_log", {true, nullptr}},
    {"get_drones", {true, json::array()}},
    {"read_json", {true, json::array()}},
    {"add_pro_json", refused_record("add_pro_json", "info", "id")},
    {"edit_pro_json", refused_record("edit_pro_json", "info", "id")},
    {"add_wayline_json", refused_record("add_wayline_json", "info", "id")},
    {"edit_wayline_json", refused_record("edit_wayline_json", "info", "id")},
    {"save_settings", refused_record("save_settings", "userConfig", "language")},
    {"get_software_settings", {true, kDefaultSettings}},
    {"change_lang", {true, nullptr}},
    {"close_login_screen", {true, nullptr}},
    {"get_camera_config", {true, json::array()}},
    // No flight is being copied: nothing to drop, nothing interrupted.
    {"cancel_copy", {true, json::array()}},
    {"get_interrupt_flight", {true, json::array()}},
    {"delete_copying_photos", {true, nullptr}},
    // The calls run side by side and some write "p": the bodies whose answers are checked read paths
    // nothing writes ("absent…").
    {"read_opt_xml", {false, "读取xml文件失败"}},
    // No settings file in the data folder: the documents cannot be chosen, and the page is told.
    {"write_xml", {false, "asset not found: xmlType 0不能写入EquipmentInfo（0写OpticalProperties，1写CameraModelDB）"}},
    {"open_help_file", {false, "open_help_file 获取配置失败: No such file or directory (os error 2)"}},
    {"remove_usb_device", {true, true}},
    {"get_local_flight", {false, "No such file or directory (os error 2)"}},
    {"open_policy_file", {false, "open_policy_file 获取配置失败: No such file or directory (os error 2)"}},
    {"get_native_photos", {true, json::parse("[[],[],[]]")}},
    {"get_photos_by_correct", {true, json::array()}},
};

// The tests of this suite share one data folder, so what one run leaves there is seen by the next.
// A test that saved settings could break the later expectation of kDefaultSettings, and the
// answers that report a missing file rely on that file not being there.
class DispatcherTableTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The folder must exist before it becomes the
  // working directory, which the spawned process inherits.
  static void SetUpTestSuite() {
    data_ = new TempFolder("norva_dispatch_it");
    // The sample arguments name relative paths ("p", "a", "b"): file bodies act inside the scratch folder.
    std::filesystem::current_path(data_->path());
  }
  // Runs after the last test of the suite, so the folder outlives the individual fixture objects.
  static void TearDownTestSuite() { delete data_; }

  // Runs the calls (one {"cmd":…} line each) and returns the reply values by call number.
  std::map<int, json> replies(const std::vector<std::string>& calls, std::vector<std::string> extra_flags = {}) {
    // The data folder doubles as the resources folder. Nothing is installed in it, which is why
    // open_help_file and open_policy_file are expected to fail with os error 2.
    std::vector<std::string> flags{"--data-dir", data_->path().string(), "--resources", data_->path().string()};
    flags.insert(flags.end(), extra_flags.begin(), extra_flags.end());
    const InvokeOutput out = run_invoke(flags, calls);
    // A non-fatal check, so the replies that did arrive are still compared by the caller.
    EXPECT_EQ(out.exit_code, 0);
    std::map<int, json> by_call;
    for (const auto& line : out.lines) {
      // Asynchronous replies can arrive out of call order, so each is filed under its call number,
      // counted from 1. Lines without a reply key are ignored.
      if (line.contains("reply")) by_call[line["reply"].get<int>()] = line;
    }
    // A call left without a reply makes the map smaller than the call list, and the raw output is
    // then printed to show what came instead.
    EXPECT_EQ(by_call.size(), calls.size()) << out.raw;
    return by_call;
  }
  // Pastes the arguments as raw text instead of building them with the JSON library. This lets a
  // case send what the library would change or could not hold: a repeated key, -0 as written, or
  // 18446744073709551616. The name is not escaped either, so it must not contain quotes or
  // backslashes.
  static std::string invoke_line(const std::string& name, const std::string& args) {
    return R"({"cmd":")" + name + R"(","args":)" + args + "}";
  }
  // The name is echoed exactly as sent. For an empty name the text therefore has two spaces
  // between Command and not.
  static std::string not_found(const std::string& name) { return "Command " + name + " not found"; }
  // The common frame of argument errors; the reason is the part that differs from case to case.
  static std::string invalid(const std::string& key, const std::string& name, const std::string& reason) {
    return "invalid args `" + key + "` for command `" + name + "`: " + reason;
  }
  // The key and the command both appear twice, once in the frame and once in the reason. For level
  // and add_log: invalid args `level` for command `add_log`: command add_log missing required key
  // level.
  static std::string missing(const std::string& key, const std::string& name) {
    return invalid(key, name, "command " + name + " missing required key " + key);
  }

  // Each case: a call and the reply value it must get (a string value as its text, any other as JSON).
  struct Case {
    std::string line;
    std::string value;
  };
  // Sends all cases in a single run and pairs cases[i] with reply i + 1. Because the calls share a
  // run, a case must not depend on another one having finished first.
  void expect_replies(const std::vector<Case>& cases) {
    std::vector<std::string> calls;
    for (const auto& c : cases) calls.push_back(c.line);
    const auto got = replies(calls);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // at() throws when a reply is absent, which fails the test instead of comparing against an
      // empty value.
      const json& reply = got.at(static_cast<int>(i + 1));
      // Error texts are compared without JSON quotes, while other values are compared by their
      // dump, so a null reply matches the text null and an empty list matches [].
      EXPECT_EQ(reply["value"].is_string() ? reply["value"].get<std::string>() : reply["value"].dump(), cases[i].value)
          << cases[i].line;
    }
  }

  // Static because the suite-level setup runs without a fixture object.
  static TempFolder* data_;
};
TempFolder* DispatcherTableTest::data_ = nullptr;

TEST_F(DispatcherTableTest, TheTableHoldsEveryCommandWithItsArguments) {
  const InvokeOutput out = run_invoke({"--data-dir", data_->path().string(), "--list-commands"}, {});
  // Keyed by command name, so a name listed twice would count once in the size check below.
  std::map<std::string, json> listed;
  for (const auto& line : out.lines) listed[line["command"]] = line;
  // Together with the lookup of each row this pins the set in both directions: a missing command
  // fails its row, and an extra one raises the count above 67. It is fatal because the later
  // checks would be noise with a different table.
  ASSERT_EQ(listed.size(), 67u);
  int sync = 0;
  for (const auto& row : command_rows()) {
    // Checked before the indexing below, since operator[] on the map would insert an empty entry
    // for an unknown name.
    ASSERT_TRUE(listed.count(row.name)) << row.name;
    EXPECT_EQ(listed[row.name]["kind"], row.kind) << row.name;
    std::vector<std::string> keys;
    for (const auto& arg : row.args) keys.push_back(arg.key);
    // The comparison covers the order and the injected arguments too. For created_flight the list
    // must be newFlight, channel, appHandle.
    EXPECT_EQ(listed[row.name]["keys"].get<std::vector<std::string>>(), keys) << row.name;
    // The comparison yields 0 or 1, so the sum counts the synchronous rows.
    sync += row.kind == "sync";
  }
  // Guards the rows themselves: changing a kind both here and in the program still fails until
  // this total is adjusted.
  EXPECT_EQ(sync, 20);
}

// Bodies that answer only when an event happens (an interrupted copy): called with the others they
// would keep the run waiting.
const std::set<std::string> kWaitingBodies = {"get_interrupt_flag"};

TEST_F(DispatcherTableTest, ValidArgumentsReachEveryBody) {
  std::vector<std::string> calls;
  std::vector<std::string> names;
  for (const auto& row : command_rows()) {
    // Skipped rows take no call number. That is why names is filled next to calls, keeping
    // names[i] paired with reply i + 1.
    if (kWaitingBodies.count(row.name)) continue;
    names.push_back(row.name);
    // Starts as an empty object because a default json is null, and a command without samples
    // would then be sent null instead of {}.
    json args = json::object();
    for (const auto& arg : row.args) {
      // Parsing the sample sends it with its real type: the text 1 becomes a number, and a quoted
      // text becomes a string.
      if (!arg.sample.empty()) args[arg.key] = json::parse(arg.sample);
    }
    calls.push_back(invoke_line(row.name, args.dump()));
  }
  auto got = replies(calls);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const json& reply = got[static_cast<int>(i + 1)];
    const auto answer = kAnswers.find(name);
    // A command listed in kAnswers must match exactly. The others are checked only when they fail,
    // and then just for the kind of failure.
    if (answer != kAnswers.end()) {
      EXPECT_EQ(reply["ok"], answer->second.ok) << name;
      EXPECT_EQ(reply["value"], answer->second.value) << name;
    } else if (reply["ok"] == false) {
      // A body that is not in this build says so; one that is ran with the decoded arguments and
      // may fail on its own (the sample paths do not exist), but never as an argument error.
      const std::string value = reply["value"].is_string() ? reply["value"].get<std::string>() : "";
      // rfind with position 0 can match only at the very start, so the same words later in a
      // message do not count. A failure whose value is not a string is treated as empty text and
      // passes.
      EXPECT_EQ(value.rfind("invalid args", 0), std::string::npos) << name << ": " << value;
    }
  }
}

TEST_F(DispatcherTableTest, AnEmptyArgumentObjectNamesTheFirstRequiredKey) {
  std::vector<std::string> calls;
  // Holds the rows that were really called, so that the index still matches the reply number after
  // a skipped row.
  std::vector<Row> rows;
  for (const auto& row : command_rows()) {
    if (kWaitingBodies.count(row.name)) continue;
    rows.push_back(row);
    calls.push_back(invoke_line(row.name, "{}"));
  }
  auto got = replies(calls);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const json& reply = got[static_cast<int>(i + 1)];
    std::string first_key;
    for (const auto& arg : row.args) {
      // Injected arguments are passed over, because the caller cannot leave out what it does not
      // supply. For write_xml the result is info; for remove_usb_device, which takes just
      // appHandle, it stays empty.
      if (!arg.sample.empty()) {
        first_key = arg.key;
        break;
      }
    }
    const auto answer = kAnswers.find(row.name);
    // With nothing to supply, {} is a complete call, so the body runs and must give its usual
    // answer.
    if (first_key.empty() && answer != kAnswers.end()) {
      EXPECT_EQ(reply["value"], answer->second.value) << row.name;
    } else if (first_key.empty()) {
      // Fails on purpose for a new argument-free command, so that its answer gets recorded in
      // kAnswers.
      ADD_FAILURE() << row.name << " takes no arguments: its answer to {} belongs in kAnswers, got " << reply.dump();
    } else {
      // Write_pos_exif, for example, lacks six arguments here but must name model, the first in
      // row order.
      EXPECT_EQ(reply["value"], missing(first_key, row.name)) << row.name;
    }
  }
}

TEST_F(DispatcherTableTest, NamesOutsideTheTableAreNotFound) {
  // Lookup is exact: a change of case, a trailing space, a missing letter or an empty name does
  // not match. The name test_sleep is unknown too, because this run does not pass --test-commands.
  const std::vector<std::string> names = {"Add_log", "add_log ", "add_lo", "ADD_LOG", "", "test_sleep"};
  std::vector<std::string> calls;
  // The arguments are valid for add_log, so if a near miss were matched to it, the call would
  // succeed and the check would notice.
  for (const auto& name : names) calls.push_back(invoke_line(name, R"({"level":"info","data":"x"})"));
  auto got = replies(calls);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(got[static_cast<int>(i + 1)]["ok"], false);
    EXPECT_EQ(got[static_cast<int>(i + 1)]["value"], not_found(names[i]));
  }
}

// Arguments are decoded in row order and the first problem ends the call. So remove_flight with
// tab 2 reports tab although paths has the wrong type as well, and split_pos_by_line without path
// reports the missing path although splitType 4 is also out of range.
TEST_F(DispatcherTableTest, MissingKeysAndWrongTypes) {
  // Numbers can fail in stages. For start_cc_engine, 256 does not fit a u8 and gets the integer
  // text, 3 fits but is not an allowed mode and gets the list of choices, and 2.0 is a floating
  // point value, refused even though it is whole. The integer 18446744073709551616 is one past the
  // u64 range, so it is read as a float and reported as 1.8446744073709552e19; -0 likewise becomes
  // -0.0. A null for names is accepted, so that write_xml call gets as far as its body.
  const std::vector<Case> cases = {
      {invoke_line("add_log", R"({"data":"x"})"), missing("level", "add_log")},
      {invoke_line("add_log", R"({"level":"info"})"), missing("data", "add_log")},
      {invoke_line("add_log", R"({"level":null,"data":"x"})"),
       invalid("level", "add_log", "invalid type: null, expected a string")},
      {invoke_line("add_log", R"({"level":3,"data":"x"})"),
       invalid("level", "add_log", "invalid type: integer `3`, expected a string")},
      {invoke_line("add_log", R"({"level":"info","data":["x"]})"),
       invalid("data", "add_log", "invalid type: sequence, expected a string")},
      {invoke_line("get_drones", R"({"model":{"a":1}})"),
       invalid("model", "get_drones", "invalid type: map, expected a string")},
      {invoke_line("read_json", R"({"jsonType":-1})"),
       invalid("jsonType", "read_json", "invalid value: integer `-1`, expected u32")},
      {invoke_line("read_json", R"({"jsonType":1.5})"),
       invalid("jsonType", "read_json", "invalid type: floating point `1.5`, expected u32")},
      {invoke_line("read_json", R"({"jsonType":-0})"),
       invalid("jsonType", "read_json", "invalid type: floating point `-0.0`, expected u32")},
      {invoke_line("create_mrk_file", R"({"offset":18446744073709551616,"flights":[]})"),
       invalid("offset", "create_mrk_file", "invalid type: floating point `1.8446744073709552e19`, expected u64")},
      {invoke_line("save_coordinate", R"({"coordinate":4294967296})"),
       invalid("coordinate", "save_coordinate", "invalid value: integer `4294967296`, expected u32")},
      {invoke_line("remove_flight", R"({"tab":2,"paths":"not decoded"})"),
       invalid("tab", "remove_flight", "invalid value: 2, expected 0 or 1")},
      {invoke_line("remove_flight", R"({"tab":1.0})"),
       invalid("tab", "remove_flight", "invalid type: floating point `1.0`, expected u8")},
      {invoke_line("remove_flight", R"({"tab":"1"})"),
       invalid("tab", "remove_flight", R"(invalid type: string "1", expected u8)")},
      {invoke_line("split_pos_by_line", R"({"path":"p","ignore":1,"splitType":4})"),
       invalid("splitType", "split_pos_by_line", "invalid value: 4, expected one of: 0, 1, 2, 3")},
      {invoke_line("split_pos_by_line", R"({"ignore":1,"splitType":4})"), missing("path", "split_pos_by_line")},
      {invoke_line("start_cc_engine", R"({"mode":3})"),
       invalid("mode", "start_cc_engine", "invalid value: 3, expected one of: 0, 1, 2")},
      {invoke_line("start_cc_engine", R"({"mode":256})"),
       invalid("mode", "start_cc_engine", "invalid value: integer `256`, expected u8")},
      {invoke_line("start_cc_engine", R"({"mode":-1})"),
       invalid("mode", "start_cc_engine", "invalid value: integer `-1`, expected u8")},
      {invoke_line("start_cc_engine", R"({"mode":2.0})"),
       invalid("mode", "start_cc_engine", "invalid type: floating point `2.0`, expected u8")},
      {invoke_line("create_mrk_file", R"({"offset":-1,"flights":[]})"),
       invalid("offset", "create_mrk_file", "invalid value: integer `-1`, expected u64")},
      {invoke_line("write_bin_file", R"({"buffer":[256],"path":"p","flag":true})"),
       invalid("buffer", "write_bin_file", "invalid value: integer `256`, expected u8")},
      {invoke_line("write_bin_file", R"({"buffer":[-1],"path":"p","flag":true})"),
       invalid("buffer", "write_bin_file", "invalid value: integer `-1`, expected u8")},
      {invoke_line("write_bin_file", R"({"buffer":[1.5],"path":"p","flag":true})"),
       invalid("buffer", "write_bin_file", "invalid type: floating point `1.5`, expected u8")},
      {invoke_line("write_bin_file", R"({"buffer":[0],"path":"p","flag":1})"),
       invalid("flag", "write_bin_file", "invalid type: integer `1`, expected a boolean")},
      {invoke_line("write_xml", R"({"info":{},"xmlType":-1,"path":"p"})"),
       invalid("xmlType", "write_xml", "invalid value: integer `-1`, expected u32")},
      {invoke_line("write_xml", R"({"info":"x","xmlType":0,"path":"p"})"),
       invalid("info", "write_xml", "data did not match any variant of untagged enum CombinedStructs")},
      {invoke_line("write_xml", R"({"info":{},"xmlType":0,"path":"p","names":null})"), kAnswers.at("write_xml").value.get<std::string>()},
      {invoke_line("delete_copying_photos", R"({"ids":[1]})"),
       invalid("ids", "delete_copying_photos", "invalid type: integer `1`, expected a string")},
      {invoke_line("save_flight", R"({"flights":{}})"),
       invalid("flights", "save_flight", "invalid type: map, expected a sequence")},
      {invoke_line("save_flight", R"({"flights":[null]})"),
       invalid("flights", "save_flight", "invalid type: null, expected struct FlightInfo")},
      {invoke_line("add_copying_photos", R"({"record":[{"camera":1,"group_name":"g"}]})"),
       invalid("record", "add_copying_photos", "missing field `copy`")},
      {invoke_line("get_photos_by_correct", R"({"path":"p"})"), missing("drone", "get_photos_by_correct")},
      {invoke_line("write_pos_exif", R"({"model":"m","sn":"s"})"), missing("drone", "write_pos_exif")},
  };
  expect_replies(cases);
}

TEST_F(DispatcherTableTest, ByteBodiesChannelsAndExtraKeys) {
  // A bytes payload has no keys: a command that needs one gets its own error text, while commands
  // without caller-supplied arguments run as usual. A channel string in the wrong format is
  // reported without the invalid args frame, but a channel of the wrong type has it, and a bad
  // newFlight is reported before the channel is looked at. Extra keys are ignored, including
  // appHandle and state sent by the caller. Arguments that are a list or a text count as having no
  // keys.
  const std::vector<Case> cases = {
      {R"({"cmd":"add_log","bytes":true})",
       invalid("level", "add_log", "command add_log expected a value for key level but the IPC call used a bytes payload")},
      {R"({"cmd":"get_software_settings","bytes":true})", kDefaultSettings.dump()},
      {R"({"cmd":"remove_usb_device","bytes":true})", "true"},
      {R"({"cmd":"cancel_copy","bytes":true})", "[]"},
      {invoke_line("created_flight", R"({"newFlight":)" + kFlight + R"(,"channel":"__CHANNEL__:abc"})"),
       "invalid channel value `__CHANNEL__:abc`, expected a string in the `__CHANNEL__:ID` format"},
      {invoke_line("created_flight", R"({"newFlight":null,"channel":"__CHANNEL__:abc"})"),
       invalid("newFlight", "created_flight", "invalid type: null, expected struct FlightInfo")},
      {invoke_line("created_flight", R"({"newFlight":)" + kFlight + R"(,"channel":7})"),
       invalid("channel", "created_flight", "invalid type: integer `7`, expected a string")},
      {invoke_line("add_log", R"({"level":"info","data":"x","appHandle":1,"state":"EN","extra":{"deep":[1,2]}})"),
       "null"},
      {invoke_line("add_log", R"({"level":"info","data":"first","data":"second"})"), "null"},
      {invoke_line("add_log", R"([])"), missing("level", "add_log")},
      {invoke_line("add_log", R"("text")"), missing("level", "add_log")},
  };
  expect_replies(cases);
}

TEST_F(DispatcherTableTest, AsynchronousRepliesComeInCompletionOrderAndWaitingHoldsNoWorker) {
  // More long waits than the pool has workers, then three shorter ones: those answer first, so no
  // worker is held by a waiting call, and they answer in the order their waits end, not the
  // order of the calls. The synchronous call answers inside its invoke.
  std::vector<std::string> calls;
  // These waits become calls 1 to 40.
  constexpr int kWaiting = 40;
  for (int i = 0; i < kWaiting; ++i) calls.push_back(invoke_line("test_sleep", R"({"ms":1500})"));
  // Calls 41, 42 and 43, with the waits falling, so that completion order is the reverse of call
  // order.
  for (const char* ms : {"600", "300", "0"}) calls.push_back(invoke_line("test_sleep", std::string(R"({"ms":)") + ms + "}"));
  calls.push_back(invoke_line("add_log", R"({"level":"info","data":"sync"})"));
  // The test calls run_invoke itself because replies() returns a map sorted by call number, which
  // would lose the arrival order. The extra flag makes test_sleep available.
  const InvokeOutput out = run_invoke(
      {"--data-dir", data_->path().string(), "--resources", data_->path().string(), "--test-commands"}, calls);
  std::vector<int> order;
  for (const auto& line : out.lines) order.push_back(line["reply"].get<int>());
  // Fatal, because the iterator arithmetic below needs at least three entries left after the
  // erase.
  ASSERT_EQ(order.size(), calls.size());
  // The add_log call comes after the 40 long and 3 short waits, so its number is 44.
  const int sync = kWaiting + 4;
  // Removes the synchronous reply by value, so its place among the others is left unchecked.
  std::erase(order, sync);
  // Expects 43, 42, 41: the waits of 0, 300 and 600 ms end in that order, well before the first of
  // 1500 ms.
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 3), (std::vector<int>{kWaiting + 3, kWaiting + 2, kWaiting + 1}));
  // The long waits have equal length, so their order among themselves is left open. The set only
  // proves that 40 different calls answered.
  EXPECT_EQ(std::set<int>(order.begin() + 3, order.end()).size(), static_cast<std::size_t>(kWaiting));
}

}  // namespace
}  // namespace norva::testing
