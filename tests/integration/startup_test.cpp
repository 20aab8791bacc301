// Start-up through norva-invoke: folders, database, log; rows and ids across starts and crashes; the
// end that Quit asks for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "handler/db/sqlite_connection.h"
#include "tests/integration/invoke_process.h"

namespace norva::testing {
namespace {

using handler::db::SqliteConnection;

// Gives each test a folder of its own whose data folder does not exist until a start or the test
// makes it. start() runs the program to its end, and the query and log helpers then look at what
// it left: the database through a connection opened for the call, and the log as text.
class StartupTest : public ::testing::Test {
 protected:
  // data_ is built from root_, so root_ must stay declared before it.
  StartupTest() : root_("norva_startup_it"), data_(root_.path() / "data") {}

  InvokeOutput start(const std::vector<std::string>& calls = {}) {
    return run_invoke({"--data-dir", data_.string(), "--resources", root_.path().string()}, calls);
  }
  SqliteConnection open_db() {
    return SqliteConnection::open(data_ / "norva.db", SqliteConnection::Mode::open_existing,
                                  std::chrono::milliseconds(5000))
        .value();
  }
  // Opens a new connection for each query, so a test holds none while the program starts again or
  // is killed.
  long long query(const std::string& sql) { return open_db().query_integer(sql).value(); }
  // Stores an interrupted flight for each id, as a copy the user has yet to continue: their rows stay
  // at every start (rows of no such flight are removed as left over).
  void store_interrupted_flights(const std::vector<std::string>& ids) {
    nlohmann::json flights = nlohmann::json::array();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      flights.push_back({{"id", ids[i]}, {"label", ids[i]}, {"size", 0}, {"path", (root_.path() / ids[i]).string()},
                         {"area", 0.0}, {"rectangle", nlohmann::json::array()}, {"poly", nlohmann::json::array()},
                         {"tabModuleType", 1}, {"cameraMode", 3}, {"createTime", 1714953600000 + i},
                         {"dateTime", "10:11"}, {"photoNumber", 0}, {"filterPhotos", nullptr}, {"posRecord", nullptr},
                         {"photos", nlohmann::json::array()}, {"usbDisk", nlohmann::json::array()},
                         {"rawPhotos", nlohmann::json::array()}, {"puzzle", nullptr}, {"copyState", 1},
                         {"sn", "SN-1"}, {"model", "M"}, {"drone", nullptr}});
    }
    const InvokeOutput saved = start({nlohmann::json{{"cmd", "save_flight"}, {"args", {{"flights", flights}}}}.dump()});
    ASSERT_EQ(saved.exit_code, 0) << saved.errors;
    ASSERT_FALSE(saved.lines.empty());
    ASSERT_EQ(saved.lines.front().value("ok", false), true) << saved.raw;
  }
  std::string log_text() const { return read_text(data_ / "logs" / "norva.log"); }

  TempFolder root_;
  std::filesystem::path data_;
};

TEST_F(StartupTest, FirstStartCreatesTheDataFolderDatabaseAndLog) {
  const auto out = start({R"({"cmd":"add_log","args":{"level":"warn","data":"用户已登录，打开启动界面"}})"});
  ASSERT_EQ(out.exit_code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "temp"));
  EXPECT_EQ(query("SELECT count(*) FROM pragma_table_info('pos_info');"), 39);
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'index_pos';"), 1);
  EXPECT_EQ(query("SELECT count(*) FROM pragma_index_info('index_pos');"), 2);
  const std::string log = log_text();
  const std::regex line(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[(ERROR|WARN|INFO)\]\[norva::handler::logger\] .*)");
  std::istringstream lines(log);
  int count = 0;
  // count goes up with every line read, and each line must match the whole pattern, so an entry
  // broken over two lines would fail.
  for (std::string text; std::getline(lines, text); ++count) EXPECT_TRUE(std::regex_match(text, line)) << text;
  EXPECT_GE(count, 2);
  EXPECT_NE(log.find("[WARN][norva::handler::logger] 用户已登录，打开启动界面\n"), std::string::npos);
}

// The listener's start line comes once the main window is up: at start after a remembered login,
// or at the login; never while the login window is all there is.
TEST_F(StartupTest, TheDiskListenerStartLineComesWithTheMainWindow) {
  const std::string kListenerLine = "[INFO][norva::handler::logger] 软件启动，准备监听usb设备插拔\n";
  const std::string kMainShown = "[WARN][norva::handler::logger] 用户已登录，打开启动界面\n";
  const std::string signed_in =
      R"({"language":"CN","theme":"Light","skip_login":false,"user_info":{"id":1,"token":"t","role":0}})";
  struct Case {
    const char* what;
    std::string settings;
    std::vector<std::string> calls;
    int listener_lines;
  };
  const Case cases[] = {
      {"remembered login", signed_in, {}, 1},
      {"no login", R"({"language":"CN","theme":"Light","skip_login":false})", {}, 0},
      {"login at the login window", R"({"language":"CN","theme":"Light","skip_login":false})",
       {R"({"cmd":"close_login_screen","args":{}})"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log lies in the data folder, so removing it all keeps the lines of one case out of the
    // count of the next.
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_ / "userData" / "settings");
    std::ofstream(data_ / "userData" / "settings" / "settings.json") << c.settings;
    ASSERT_EQ(start(c.calls).exit_code, 0);
    const std::string log = log_text();
    int found = 0;
    for (auto at = log.find(kListenerLine); at != std::string::npos; at = log.find(kListenerLine, at + 1)) ++found;
    EXPECT_EQ(found, c.listener_lines) << log;
    if (c.settings == signed_in) {
      // A missing main window line makes find() return npos, the largest value, so the comparison
      // fails then too.
      EXPECT_LT(log.find(kMainShown), log.find(kListenerLine)) << log;
    }
  }
}

// A command stuck for good (reading a named pipe nobody writes to) does not hold the end back.
TEST_F(StartupTest, QuitEndsTheProgramWhileACommandIsStuck) {
  const auto pipe = root_.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  int input = -1;
  // Input comes through a pipe held open by the test, because the quit line has to follow the
  // moment the command is stuck.
  const pid_t pid = spawn_invoke_fed({"--data-dir", data_.string()}, input, root_.path() / "out.jsonl");
  const auto send = [&](const std::string& line) {
    ASSERT_EQ(::write(input, (line + "\n").data(), line.size() + 1), static_cast<ssize_t>(line.size() + 1));
  };
  send(R"({"cmd":"read_file_to_string","args":{"path":")" + pipe.string() + R"("}})");
  // Opening the writing end succeeds once the command has the pipe open; it then waits for bytes.
  int writer = -1;
  // A write-only, non-blocking open of a named pipe fails until some process has it open for
  // reading, so success proves that the command has begun. 600 tries 50 ms apart give it about 30
  // seconds.
  for (int tries = 0; tries < 600 && writer < 0; ++tries) {
    writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GE(writer, 0) << "the command never opened the pipe";
  send(R"({"quit":true})");
  // Both descriptors stay open until the process has ended: closing writer would give the read its
  // end of file and free the stuck command, and closing input would let the end of input, not the
  // quit line, end the program.
  EXPECT_EQ(wait_for(pid), 0);
  ::close(writer);
  ::close(input);
  EXPECT_EQ(read_text(root_.path() / "out.jsonl"), "") << "the stuck call was never answered";
  EXPECT_NE(log_text().find("[WARN][norva::handler::logger] 程序退出时仍有任务未结束，不再等待\n"), std::string::npos)
      << log_text();
}

TEST_F(StartupTest, IdsOfExistingRowsSurviveLaterStarts) {
  ASSERT_EQ(start().exit_code, 0);
  store_interrupted_flights({"f", "h"});
  // The ids 3, 77 and 5000 are far from a count of 1, 2, 3, so a rebuild that numbers the rows
  // anew would show. The rows also differ in lat and copy, including a NULL that must not turn
  // into a number.
  ASSERT_TRUE(open_db()
                  .execute("INSERT INTO pos_info (id, row_id, flight_id, camera, group_name, lat, copy) VALUES "
                           "(3, 'a', 'f', 1, 'g', 1.5, 0), (77, 'b', 'f', 2, 'g', NULL, 1), "
                           "(5000, 'c', 'h', 3, 'g', -2.25, 1);")
                  .ok());
  // The second pass starts from what the first start left, so a change that only shows on rows
  // already handled once is caught too.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(start().exit_code, 0);
    EXPECT_EQ(query("SELECT count(*) FROM pos_info;"), 3);
    EXPECT_EQ(query("SELECT id FROM pos_info WHERE row_id = 'b' AND lat IS NULL AND copy = 1;"), 77);
    EXPECT_EQ(query("SELECT id FROM pos_info WHERE row_id = 'c' AND lat = -2.25;"), 5000);
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name IN ('index_pos');"), 1);
  }
}

// Kills the program at nine moments of its start and checks after each that no row is lost. The
// rows get the ids 3, 6, 9 up to 600000, so their sum is 3 * 200000 * 200001 / 2 = 60000300000,
// and the flight names f0 to f6 match i % 7.
TEST_F(StartupTest, KillingTheProcessDuringTheRebuildLosesNoRow) {
  ASSERT_EQ(start().exit_code, 0);
  store_interrupted_flights({"f0", "f1", "f2", "f3", "f4", "f5", "f6"});
  ASSERT_TRUE(open_db()
                  .execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                           "INSERT INTO pos_info (id, row_id, flight_id, camera, group_name, lat, lon, date, path, copy) "
                           "SELECT i * 3, 'r' || i, 'f' || (i % 7), i % 5, 'group', i * 0.5, -i * 0.25, "
                           "'2024-06-03', '/media/X/DCIM/' || i || '.JPG', i % 2 FROM n;")
                  .ok());
  // Count and sum together stand for the whole set: a lost row changes the count, a renumbered one
  // the sum.
  const long long rows = query("SELECT count(*) FROM pos_info;");
  const long long ids = query("SELECT sum(id) FROM pos_info;");
  // With empty input the program does its start work and ends by itself, unless the kill comes
  // first.
  std::ofstream(root_.path() / "empty.jsonl").close();
  int killed = 0;
  for (int delay_ms : {2, 10, 25, 50, 80, 120, 180, 260, 400}) {
    const pid_t pid = spawn_invoke({"--data-dir", data_.string(), "--resources", root_.path().string()},
                                   root_.path() / "empty.jsonl", root_.path() / "out.jsonl");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(pid, SIGKILL);
    // wait_for() gives 128 + 9 = 137 for a killed process; a start that finished before the kill
    // gives another code and adds 0.
    killed += wait_for(pid) == 128 + SIGKILL;
    // The query reads the file before another start can repair it, so the rows must be in pos_info
    // right after the kill.
    EXPECT_EQ(query("SELECT count(*) FROM pos_info;"), rows) << "killed after " << delay_ms << " ms";
    EXPECT_EQ(query("SELECT sum(id) FROM pos_info;"), ids) << "killed after " << delay_ms << " ms";
  }
  // If every start had ended before its kill, the loop would have shown nothing about
  // interruption.
  EXPECT_GT(killed, 0);
  ASSERT_EQ(start().exit_code, 0);
  EXPECT_EQ(query("SELECT count(*) FROM pos_info;"), rows);
  EXPECT_EQ(query("SELECT sum(id) FROM pos_info;"), ids);
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name = 'temp_table';"), 0);
}

TEST_F(StartupTest, ATempTableLeftByAnInterruptedRebuildIsMergedBack) {
  ASSERT_EQ(start().exit_code, 0);
  // The state a rebuild run statement by statement leaves when it stops after dropping pos_info.
  ASSERT_TRUE(open_db()
                  .execute("INSERT INTO pos_info (id, camera, group_name, copy) VALUES (10, 1, 'g', 0), (20, 2, 'g', 1);"
                           "CREATE TABLE temp_table AS SELECT *FROM pos_info; DROP TABLE pos_info;")
                  .ok());
  ASSERT_EQ(start().exit_code, 0);
  // 10 + 20 = 30: both rows are back under their old ids.
  EXPECT_EQ(query("SELECT sum(id) FROM pos_info;"), 30);
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name = 'temp_table';"), 0);
  EXPECT_NE(log_text().find("[WARN][norva::handler::logger] pos_info上次重建未完成,已从temp_table恢复数据"),
            std::string::npos);
}

// A norva.db that is not what it should be. A file whose table is missing (empty, or a first start
// killed between creating the file and the table) is repaired; one that cannot be used is logged at
// start and every command that needs it answers the failure, so no import can start on it.
TEST_F(StartupTest, ABrokenDatabaseIsRepairedOrReportedAndNoImportStartsWithoutIt) {
  // A way to spoil norva.db and whether the program must be able to work with the result.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool usable;
  };
  const Case cases[] = {
      {"a text file", [](const auto& db) { std::ofstream(db) << "these are not the bytes of a database, just text\n"; },
       false},
      {"an empty file", [](const auto& db) { std::ofstream(db).close(); }, true},
      {"a database without pos_info",
       [](const auto& db) {
         auto raw = SqliteConnection::open(db, SqliteConnection::Mode::create, std::chrono::milliseconds(1000));
         ASSERT_TRUE(raw.ok());
         ASSERT_TRUE(raw.value().execute("CREATE TABLE other (a);").ok());
       },
       true},
  };
  // Replies 1, 2 and 3 below answer these calls in this order.
  const std::vector<std::string> calls = {
      R"({"cmd":"add_copying_photos","args":{"record":[{"flight_id":"f","camera":1,"group_name":"g","copy":false}]}})",
      R"({"cmd":"handle_flight_by_file","args":{"newFlights":[]}})",
      R"({"cmd":"delete_copying_photos","args":{"ids":["f"]}})",
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    c.make(data_ / "norva.db");
    const auto out = start(calls);
    // A database that cannot be used does not stop the start: the exit code is 0 in every case,
    // and the failure shows in the log and the replies.
    ASSERT_EQ(out.exit_code, 0) << out.errors;
    std::map<int, nlohmann::json> replies;
    for (const auto& line : out.lines) {
      if (line.contains("reply")) replies[line["reply"].get<int>()] = line;
    }
    // Checked before the lookups below, because operator[] on the map would quietly add an empty
    // entry for a missing reply.
    ASSERT_EQ(replies.size(), 3u) << out.raw;
    const std::string log = log_text();
    if (c.usable) {
      EXPECT_EQ(query("SELECT count(*) FROM pragma_table_info('pos_info');"), 39);
      EXPECT_TRUE(replies[1]["ok"].get<bool>()) << replies[1];
      EXPECT_TRUE(replies[3]["ok"].get<bool>()) << replies[3];
      EXPECT_EQ(log.find("打开数据库失败"), std::string::npos) << log;
    } else {
      // The text after the Chinese prefix is SQLite's own message for a file that is not in its
      // format.
      EXPECT_NE(log.find("[ERROR][norva::handler::logger] 打开数据库失败,报错信息file is not a database"),
                std::string::npos)
          << log;
      for (int reply = 1; reply <= 3; ++reply) {
        EXPECT_EQ(replies[reply]["ok"], false) << replies[reply];
        EXPECT_EQ(replies[reply]["value"], "数据库连接失败") << replies[reply];
      }
    }
  }
}

}  // namespace
}  // namespace norva::testing
