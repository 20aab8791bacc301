// Plugin calls through norva-invoke: the access check (window, origin, granted and withheld keys),
// the file, path, log and shell operations, and the HTTP operations against a loopback server.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/integration/invoke_process.h"
#include "tests/integration/plugins/loopback_server.h"

namespace norva::testing {
namespace {

using nlohmann::json;

// Builds one input line for norva-invoke. The origin key is written only when a test names one, so
// a call without it stands for the program's own page and a call with it for a remote page.
std::string call(const std::string& cmd, const json& args, const std::string& window = "main",
                 const std::string& origin = "") {
  json line = {{"cmd", cmd}, {"args", args}, {"window", window}};
  if (!origin.empty()) line["origin"] = origin;
  return line.dump();
}

// One input line with the reply it must get: value is the result when ok is true and the failure
// text when ok is false.
struct Case {
  std::string line;
  bool ok;
  json value;
};

std::string not_allowed(const std::string& name) { return "Command " + name + " not allowed by ACL"; }
std::string not_found(const std::string& name) { return "Command " + name + " not found"; }

// The reply of every input line, by line number.
std::map<long, json> replies(const InvokeOutput& output) {
  std::map<long, json> by_line;
  for (const json& line : output.lines) {
    // Lines without a reply key, such as the open and channel messages, are passed over; a second
    // reply to the same line would replace the first.
    if (line.contains("reply")) by_line[line["reply"].get<long>()] = line;
  }
  return by_line;
}

// Sends every case to a single norva-invoke process and compares the replies one by one. Because
// the process is shared, earlier cases set the state later ones see, such as files written or
// request ids given out, so the order of a list matters. A failed ASSERT leaves only this
// function; the checks after the call in the test still run.
void run_cases(const std::vector<std::string>& flags, const std::vector<Case>& cases) {
  std::vector<std::string> input;
  for (const Case& c : cases) input.push_back(c.line);
  const InvokeOutput output = run_invoke(flags, input);
  ASSERT_EQ(output.exit_code, 0) << output.raw;
  const auto by_line = replies(output);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    // Replies are numbered from 1, so case 0 is answered by reply 1; the lookup goes by number and
    // not by position, because other lines may stand between the replies.
    ASSERT_TRUE(by_line.contains(static_cast<long>(i + 1)));
    const json& reply = by_line.at(static_cast<long>(i + 1));
    EXPECT_EQ(reply["ok"], cases[i].ok);
    EXPECT_EQ(reply["value"], cases[i].value);
  }
}

// Gives each test its own data folder and its own server. The service address is put in the
// environment before a test body starts the program, and it carries the port the system chose for
// this server.
class PluginAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NORVA_SERVICE_BASE", ("http://localhost:" + std::to_string(server_.port())).c_str(), 1);
    setenv("NORVA_UPDATE_URL", "", 1);
  }
  void TearDown() override {
    unsetenv("NORVA_SERVICE_BASE");
    unsetenv("NORVA_UPDATE_URL");
  }

  std::vector<std::string> flags() const { return {"--data-dir", (data_.path() / "data").string()}; }
  std::string service(const std::string& path) const { return "http://localhost:" + std::to_string(server_.port()) + path; }

  // Members are destroyed in reverse order: the server joins its threads first, then the folder is
  // removed.
  TempFolder data_{"norva_plugins"};
  LoopbackServer server_;
};

// Walks the access check and the operations in one process. The refused write to written.bin comes
// before the granted one, and the checks after the run look at what the calls left on disk and in
// the log.
TEST_F(PluginAccessTest, AccessCheckAndOperations) {
  const auto folder = data_.path() / "files";
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "a.txt") << "a";
  const std::string written = (folder / "written.bin").string();
  const std::string remote = "https://example.com";

  const std::vector<Case> cases = {
      // Withheld and unknown operations.
      {call("plugin:sql|select", {{"db", "sqlite:x.db"}, {"query", "select 1"}}), false, not_allowed("plugin:sql|select")},
      {call("plugin:fs|write_text_file", {{"path", written}, {"data", "x"}}), false, not_allowed("plugin:fs|write_text_file")},
      {call("plugin:fs|stat", {{"path", written}}), false, not_allowed("plugin:fs|stat")},
      {call("plugin:window|destroy", json::object()), false, not_allowed("plugin:window|destroy")},
      {call("plugin:window|set_effects", json::object()), false, not_allowed("plugin:window|set_effects")},
      {call("plugin:shell|spawn", {{"program", "sh"}}), false, not_allowed("plugin:shell|spawn")},
      // Granted, but the window operations belong to the desktop shell: none here.
      {call("plugin:window|set_title", {{"title", "x"}}), false, not_found("plugin:window|set_title")},
      // The updater's window grants admit its check from the login window; this build has no endpoint.
      {call("plugin:updater|check", json::object(), "loginScreen"), false, "no update endpoint configured"},
      // Granted keys that name no operation.
      {call("plugin:fs|scope-app-index", json::object()), false, not_found("plugin:fs|scope-app-index")},
      {call("plugin:fs|scope-app-recursive", json::object()), false, not_found("plugin:fs|scope-app-recursive")},
      // Another window label: no plugin operation; the program's own commands run. A remote page:
      // nothing runs, every call is refused.
      {call("plugin:fs|exists", {{"path", written}}, "settings"), false, not_allowed("plugin:fs|exists")},
      {call("add_log", {{"level", "info"}, {"data", "from settings"}}, "settings"), true, nullptr},
      {call("plugin:fs|exists", {{"path", written}}, "main", remote), false, not_allowed("plugin:fs|exists")},
      {call("plugin:log|log", {{"level", 3}, {"message", "x"}}, "main", remote), false, not_allowed("plugin:log|log")},
      {call("add_log", {{"level", "info"}, {"data", "from a remote page"}}, "main", remote), false, not_allowed("add_log")},
      {call("get_local_flight", json::object(), "main", remote), false, not_allowed("get_local_flight")},
      {call("no_such_command", json::object(), "main", remote), false, not_allowed("no_such_command")},
      // fs: written through, then found; listed.
      {call("plugin:fs|write_file", {{"path", written}, {"data", "AAEC/w=="}}), true, nullptr},
      {call("plugin:fs|exists", {{"path", (folder / "a.txt").string()}}, "loginScreen"), true, true},
      {call("plugin:fs|exists", {{"path", (folder / "none").string()}}), true, false},
      {call("plugin:fs|read_dir", {{"path", (folder / "sub").string()}}), true, json::array()},
      // Bad arguments name the key.
      {call("plugin:fs|exists", json::object()), false, "command plugin:fs|exists missing required key path"},
      {call("plugin:fs|exists", {{"path", 7}}), false,
       "invalid args `path` for command `plugin:fs|exists`: invalid type: number, expected a string"},
      {call("plugin:fs|exists", {{"path", "relative/a.txt"}}), false,
       "invalid args `path` for command `plugin:fs|exists`: the path is not absolute: relative/a.txt"},
      {call("plugin:fs|exists", {{"path", std::string("/tmp/a\0b", 8)}}), false,
       "invalid args `path` for command `plugin:fs|exists`: the path holds a NUL byte"},
      {call("plugin:fs|write_file", {{"path", written}, {"data", "not base64!"}}), false,
       "invalid args `data` for command `plugin:fs|write_file`: not Base64"},
      {call("plugin:fs|read_dir", {{"path", (folder / "a.txt").string()}}), false,
       "failed to read directory " + (folder / "a.txt").string() + ": Not a directory"},
      {call("plugin:path|resolve_directory", {{"directory", "AppData"}}), true, (data_.path() / "data").string()},
      {call("plugin:path|resolve_directory", {{"directory", "Home"}}), false,
       "invalid args `directory` for command `plugin:path|resolve_directory`: unknown directory `Home`, expected "
       "AppData, Temp or Resource"},
      {call("plugin:log|log", {{"level", 3}, {"message", "line one\nforged line"}}), true, nullptr},
      {call("plugin:log|log", {{"level", 9}, {"message", "x"}}), false,
       "invalid args `level` for command `plugin:log|log`: expected 1 (trace) to 5 (error) or a level name, found 9"},
      // shell: links only; no program runs.
      {call("plugin:shell|open", {{"path", "https://example.com/help"}}), true, nullptr},
      {call("plugin:shell|open", {{"path", "file:///etc/passwd"}}), false,
       "only http, https, mailto and tel links may be opened, not \"file:///etc/passwd\""},
      {call("plugin:shell|execute", {{"program", "sh"}}), false,
       "program sh is not allowed: no shell scope names a program"},
      // A byte body is no argument object.
      {json({{"cmd", "plugin:fs|exists"}, {"bytes", true}}).dump(), false,
       "invalid args for command `plugin:fs|exists`: expected a JSON object, the IPC call used a bytes payload"},
  };
  run_cases(flags(), cases);

  std::ifstream in(written, std::ios::binary);
  // The bytes that the write_file case passes as Base64. The explicit length 4 is needed because
  // the first byte is NUL and would otherwise end the string at once.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\x00\x01\x02\xff", 4));
  const std::string log = read_text(data_.path() / "data" / "logs" / "norva.log");
  // The line break in the message must appear as a backslash and an n, so that one call cannot
  // make a second log line.
  EXPECT_NE(log.find("line one\\nforged line"), std::string::npos) << log;
  // The refused add_log must leave none of its own text, while the refusal itself is logged with
  // the origin and the command name.
  EXPECT_EQ(log.find("from a remote page"), std::string::npos);
  EXPECT_NE(log.find("来自其他来源https://example.com的调用add_log已拒绝"), std::string::npos) << log;
}

TEST_F(PluginAccessTest, OpenedLinksReachTheOpener) {
  // run_cases() looks only at replies and would miss this message. front() also fixes the order:
  // the link is announced before the call is answered.
  const InvokeOutput output = run_invoke(flags(), {call("plugin:shell|open", {{"path", "mailto:a@example.com"}})});
  EXPECT_EQ(output.lines.front(), json({{"open", "mailto:a@example.com"}}));
}

// Runs the scope check, a small transfer and a large one through one process. fetch only registers
// a request and returns its id; the server hears of it at fetch_send, so ids 2 and 3 never reach
// any server.
TEST_F(PluginAccessTest, FetchScopeAndTransfer) {
  const std::string login = service("/api/user/login");
  // Each of these three addresses differs from the allowed login address in one part only: the
  // port, the host spelled as a number, or the scheme. The scope must refuse all three although
  // the numeric one leads to the same server.
  const std::string other_port = "http://localhost:" + std::to_string(server_.port() + 1) + "/api/user/login";
  const std::string numeric = "http://127.0.0.1:" + std::to_string(server_.port()) + "/api/user/login";
  const std::string https = "https://localhost:" + std::to_string(server_.port()) + "/api/user/login";
  auto fetch = [](const std::string& url) {
    return call("plugin:http|fetch", {{"url", url}, {"method", "POST"}, {"headers", {{"Accept-Language", "CN"}}},
                                      {"body", R"({"user":"u"})"}});
  };
  // The reply lists headers as name and value pairs in the order response_head() writes them. The
  // login body {"ok":true} has 11 characters, hence the length "11".
  auto headers = [](const char* type, const char* length) {
    return json::array({json::array({"Content-Type", type}), json::array({"Content-Length", length}),
                        json::array({"X-Test", "loopback"}), json::array({"Connection", "close"})});
  };
  auto refused = [](const std::string& url) { return json("url not allowed on the configured scope: " + url); };
  const auto saved = data_.path() / "big.txt";
  // Refused calls use up no id: login gets 1, the three refusals get none, port 8992 gets 2, the
  // refused https address none, port 1420 gets 3 and /big gets 4. Later cases name these numbers,
  // so a granted fetch added in between shifts them. After the cancel, id 2 is unknown, and the
  // string "4" is refused although the number 4 was accepted.
  const std::vector<Case> cases = {
      {fetch(login), true, 1},
      {fetch(https), false, refused(https)},
      {fetch(other_port), false, refused(other_port)},
      {fetch(numeric), false, refused(numeric)},
      {fetch("http://localhost:8992/api/user/login"), true, 2},
      {fetch("https://localhost:8992/api/user/login"), false, refused("https://localhost:8992/api/user/login")},
      {fetch("http://localhost:1420/src/main.ts"), true, 3},
      {call("plugin:http|fetch_send", {{"rid", 1}}), true,
       {{"status", 200},
        {"headers", headers("application/json", "11")},
        {"url", login}}},
      {call("plugin:http|fetch_read_body", {{"rid", 1}}), true, "eyJvayI6dHJ1ZX0="},
      {call("plugin:http|fetch", {{"url", service("/big")}, {"method", "GET"}}), true, 4},
      {call("plugin:http|fetch_send", {{"rid", 4}}), true,
       {{"status", 200},
        {"headers", headers("text/plain", "300000")},
        {"url", service("/big")}}},
      {call("plugin:http|fetch_read_body", {{"rid", 4}, {"channel", "__CHANNEL__:9"}, {"saveTo", saved.string()}}), true, nullptr},
      {call("plugin:http|fetch_cancel", {{"rid", 2}}), true, nullptr},
      {call("plugin:http|fetch_send", {{"rid", 2}}), false, "no request with id 2"},
      {call("plugin:http|fetch_send", {{"rid", "4"}}), false,
       "invalid args `rid` for command `plugin:http|fetch_send`: expected a request id, found \"4\""},
      {call("plugin:http|fetch", {{"url", login}, {"headers", {{"X-Bad", "a\r\nInjected: b"}}}}), false,
       "invalid args `headers` for command `plugin:http|fetch`: header X-Bad is not a valid header line"},
      {call("plugin:http|fetch", {{"url", login}, {"timeoutMs", -1}}), false,
       "invalid args `timeoutMs` for command `plugin:http|fetch`: expected milliseconds, found -1"},
  };
  run_cases(flags(), cases);

  const auto requests = server_.requests();
  const auto sent = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/api/user/login"; });
  ASSERT_NE(sent, requests.end());
  EXPECT_EQ(sent->method, "POST");
  // The line break in the pattern pins the end of the value, so a longer one starting with CN
  // would fail.
  EXPECT_NE(sent->headers.find("Accept-Language: CN\r\n"), std::string::npos);
  EXPECT_EQ(sent->body, R"({"user":"u"})");
  // The numeric address would have reached this same server, so a refused call that was sent
  // anyway would raise the count above login and /big.
  EXPECT_EQ(requests.size(), 2U);  // only the two requests that were sent
  EXPECT_EQ(read_text(saved), LoopbackServer::big_body());
  // Nothing but the finished file is left in the folder.
  std::size_t files = 0;
  // Counts direct entries only; a partial file left beside big.txt would make it three.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data_.path())) ++files;
  EXPECT_EQ(files, 2U);  // data/ and big.txt
}

TEST_F(PluginAccessTest, ProgressReachesTheChannelAtMostEveryHundredMilliseconds) {
  const auto saved = data_.path() / "big.txt";
  const InvokeOutput output = run_invoke(
      flags(), {call("plugin:http|fetch", {{"url", service("/big")}}), call("plugin:http|fetch_send", {{"rid", 1}}),
                call("plugin:http|fetch_read_body", {{"rid", 1}, {"channel", "__CHANNEL__:9"}})});
  std::vector<json> progress;
  for (const json& line : output.lines) {
    if (line.contains("channel")) progress.push_back(line["message"]);
  }
  // Ten chunks 40 ms apart: a few messages, not one per chunk; the last one is the whole body.
  ASSERT_GE(progress.size(), 2U);
  // The ten chunks take about 400 ms, so at one message per 100 ms some five are expected; the
  // bound only rules out one message per chunk.
  EXPECT_LT(progress.size(), 10U);
  EXPECT_EQ(progress.back(), json::array({300000, 300000}));
  EXPECT_EQ(replies(output).at(3)["value"].get<std::string>().size(), 400000U);  // Base64 of 300000 bytes
}

// Cancels a download while its body is still on the way. run_invoke() takes all its input up
// front, so the lines go through a named pipe here, and the cancel can be held back until the
// server has stalled.
TEST_F(PluginAccessTest, ACancelledDownloadAnswersCancelledAndLeavesNoFile) {
  const auto input = data_.path() / "in.fifo";
  const auto output_file = data_.path() / "out.jsonl";
  ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
  // Opened for reading and writing first, so that neither side waits for the other to open it (the
  // child is started by a vfork that returns once it has opened its input); not inherited, so that
  // closing it ends the child's input.
  const int writer = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  auto write_line = [writer](const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  const pid_t pid = spawn_invoke(flags(), input, output_file);
  const auto saved = data_.path() / "download.bin";
  write_line(call("plugin:http|fetch", {{"url", service("/stall")}}));
  write_line(call("plugin:http|fetch_send", {{"rid", 1}}));
  write_line(call("plugin:http|fetch_read_body", {{"rid", 1}, {"saveTo", saved.string()}}));
  // The server signals after it has sent the head and 1000 of the 1000000 announced bytes, so the
  // read is sure to be unfinished when the cancel comes.
  ASSERT_TRUE(server_.wait_for_stall(10000));
  // The first bytes are on their way into the partial file; then the page cancels.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  write_line(call("plugin:http|fetch_cancel", {{"rid", 1}}));
  ::close(writer);
  ASSERT_EQ(wait_for(pid), 0);
  std::map<long, json> by_line;
  std::istringstream text(read_text(output_file));
  for (std::string line; std::getline(text, line);) {
    const json parsed = json::parse(line);
    if (parsed.contains("reply")) by_line[parsed["reply"].get<long>()] = parsed;
  }
  EXPECT_EQ(by_line.at(2)["ok"], true);  // the headers came before the cancel
  // Reply 3 is the body read that was cut short, reply 4 the cancel itself: the first fails, the
  // second succeeds.
  EXPECT_EQ(by_line.at(3)["value"], "cancelled");
  EXPECT_EQ(by_line.at(3)["ok"], false);
  EXPECT_EQ(by_line.at(4)["ok"], true);
  // Any name containing download counts, so a partial file whose name is built from download.bin
  // is caught as well as the finished one.
  for (const auto& entry : std::filesystem::directory_iterator(data_.path())) {
    EXPECT_EQ(entry.path().filename().string().find("download"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace norva::testing
