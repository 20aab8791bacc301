// The configuration workbook read at start-up, seen through get_camera_config: the row mapping on a
// hand-written package, the same table as xls, xlsx, xlsb and ods, agile and standard encryption,
// and every way the file can be unusable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/invoke_process.h"

namespace norva::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Expected rows are JSON text compared character by character after a parse and dump, so key order
// and number kind both count: 24.0 must arrive as a floating-point number and 1000 as an integer.
const std::string kGood =
    R"({"label":"norva n612 pro v2.1","model":"NORVAN612PROV2_1","storageType":0,"cameraType":2,"sensorWidth":13.2,)"
    R"("sensorHeight":8.8,"pixelWidth":5472,"pixelHeight":3648,"pixelSize":2.41,"focalLength":8.8,"sideFocalLength":12.3,)"
    R"("lifeCycle":1000,"focalLength35mm":24.0,"inWayline":true,"rule":3,"writePos":false,"inCalculator":true,)"
    R"("cx":2736.5,"cy":1824.25})";
// These values return in the other rows wherever those expect nothing special: camera type 3, rule
// 1, the three switches true and the measurements zero.
const std::string kEmptyRow =
    R"({"label":"","model":"NORVAT587PRO","storageType":0,"cameraType":3,"sensorWidth":0.0,"sensorHeight":0.0,)"
    R"("pixelWidth":0,"pixelHeight":0,"pixelSize":0.0,"focalLength":0.0,"sideFocalLength":0.0,"lifeCycle":0,)"
    R"("focalLength35mm":0.0,"inWayline":true,"rule":1,"writePos":true,"inCalculator":true,"cx":0.0,"cy":0.0})";
// The lifeCycle here is 2^32 - 1, which a signed 32-bit field could not hold. It must come through
// as a plain integer.
const std::string kOddCells =
    R"({"label":"NORVA T587 PRO","model":"NORVAT587PRO","storageType":1,"cameraType":3,"sensorWidth":0.0,)"
    R"("sensorHeight":0.0,"pixelWidth":6000,"pixelHeight":0,"pixelSize":0.0,"focalLength":35.0,"sideFocalLength":0.0,)"
    R"("lifeCycle":4294967295,"focalLength35mm":35.0,"inWayline":false,"rule":2,"writePos":true,"inCalculator":false,)"
    R"("cx":0.0,"cy":0.0})";
// An unknown model does not drop the row. The label keeps the original text, the model becomes
// NORVAT587PRO, and other values such as the 24.0 focal length stay; the log warning is checked
// further down.
const std::string kUnknownModel =
    R"({"label":"Mystery X","model":"NORVAT587PRO","storageType":0,"cameraType":1,"sensorWidth":0.0,)"
    R"("sensorHeight":0.0,"pixelWidth":0,"pixelHeight":0,"pixelSize":0.0,"focalLength":0.0,"sideFocalLength":0.0,)"
    R"("lifeCycle":0,"focalLength35mm":24.0,"inWayline":true,"rule":1,"writePos":true,"inCalculator":true,)"
    R"("cx":0.0,"cy":0.0})";
// Has the label and model of the first row but different values, so rows of the same model must be
// neither merged nor overwritten.
const std::string kSameModelAgain =
    R"({"label":"norva n612 pro v2.1","model":"NORVAN612PROV2_1","storageType":1,"cameraType":3,"sensorWidth":0.0,)"
    R"("sensorHeight":0.0,"pixelWidth":0,"pixelHeight":0,"pixelSize":0.0,"focalLength":0.0,"sideFocalLength":0.0,)"
    R"("lifeCycle":0,"focalLength35mm":0.0,"inWayline":true,"rule":1,"writePos":true,"inCalculator":true,)"
    R"("cx":0.0,"cy":0.0})";
const std::string kTextRule =
    R"({"label":"ZORI71","model":"ZORI71","storageType":0,"cameraType":3,"sensorWidth":0.0,)"
    R"("sensorHeight":0.0,"pixelWidth":0,"pixelHeight":0,"pixelSize":0.0,"focalLength":0.0,"sideFocalLength":0.0,)"
    R"("lifeCycle":0,"focalLength35mm":0.0,"inWayline":true,"rule":1,"writePos":true,"inCalculator":true,)"
    R"("cx":0.0,"cy":0.0})";
// Joined while the program starts, in order of definition, so the row strings must stay above this
// line. The order of the rows is part of the expectation.
const std::string kMainTable =
    "[" + kGood + "," + kEmptyRow + "," + kOddCells + "," + kUnknownModel + "," + kSameModelAgain + "," + kTextRule + "]";
// Columns beyond the sheet's range still appear in the reply with their fallback values, so the
// row has the full set of keys.
const std::string kNarrow =
    R"([{"label":"NORVA N612","model":"NORVAN612","storageType":0,"cameraType":1,"sensorWidth":0.0,)"
    R"("sensorHeight":0.0,"pixelWidth":0,"pixelHeight":0,"pixelSize":0.0,"focalLength":0.0,"sideFocalLength":0.0,)"
    R"("lifeCycle":0,"focalLength35mm":0.0,"inWayline":true,"rule":1,"writePos":true,"inCalculator":true,)"
    R"("cx":0.0,"cy":0.0}])";

// Whole numbers stored as integers (as xls and xlsb keep them) are numbers where the row wants one;
// in a text or switch column they are no text, as any number.
const std::string kWholeNumbers =
    R"([{"label":"NORVA N612","model":"NORVAN612","storageType":0,"cameraType":1,"sensorWidth":13.2,)"
    R"("sensorHeight":0.0,"pixelWidth":5472,"pixelHeight":3648,"pixelSize":0.0,"focalLength":35.0,"sideFocalLength":0.0,)"
    R"("lifeCycle":1000,"focalLength35mm":0.0,"inWayline":true,"rule":3,"writePos":true,"inCalculator":true,)"
    R"("cx":0.0,"cy":0.0},)"
    R"({"label":"NORVA T587 PRO","model":"NORVAT587PRO","storageType":0,"cameraType":3,"sensorWidth":36.0,)"
    R"("sensorHeight":24.0,"pixelWidth":0,"pixelHeight":0,"pixelSize":4.0,"focalLength":0.0,"sideFocalLength":56.0,)"
    R"("lifeCycle":0,"focalLength35mm":35.0,"inWayline":true,"rule":2,"writePos":true,"inCalculator":true,)"
    R"("cx":4096.0,"cy":2730.0},)"
    R"({"label":"NORVA N612","model":"NORVAN612","storageType":0,"cameraType":3,"sensorWidth":0.0,)"
    R"("sensorHeight":0.0,"pixelWidth":0,"pixelHeight":0,"pixelSize":0.0,"focalLength":0.0,"sideFocalLength":0.0,)"
    R"("lifeCycle":0,"focalLength35mm":0.0,"inWayline":true,"rule":1,"writePos":true,"inCalculator":true,)"
    R"("cx":0.0,"cy":0.0}])";

// Searched for in the output of every case. A password used by a new workbook or case has to be
// added here, or a leak of it would go unnoticed.
const char* const kPasswords[] = {"zolvik", "another secret"};

// The workbooks are generated once for the suite and only read afterwards, while each start gets
// its own resource and data folders, so no case sees the log or files of an earlier one.
class ConfigWorkbookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fixtures_ = new TempFolder("norva_workbooks");
    // The script path is relative, so the test has to run from a directory beside fixtures. The
    // script's error output is discarded; on failure the printed command can be run by hand.
    const std::string command =
        "/usr/bin/python3 ../fixtures/workbook/make_workbooks.py '" + fixtures_->path().string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static void TearDownTestSuite() { delete fixtures_; }

  // Starts the core with `workbook` (a fixture name, or "" for none) as the configuration workbook
  // and asks for the table.
  InvokeOutput start_with(const std::string& workbook) {
    // Local, because the resources are needed only until run_invoke returns. The data folder is a
    // member instead, since the test reads the log in it after the process has ended.
    TempFolder resources("norva_resources");
    data_ = std::make_unique<TempFolder>("norva_data");
    last_data_ = data_->path();
    const fs::path config = resources.path() / "resources" / "config";
    fs::create_directories(config);
    // Every fixture gets the same .xlsx name, even the xls, ods and csv ones, so the format can be
    // recognised only from the content. With no name given the folder exists but the file does
    // not.
    if (!workbook.empty()) fs::copy_file(fixtures_->path() / workbook, config / "norvaConfig.xlsx");
    // One request is sent, which is why the test expects exactly one line of output.
    return run_invoke({"--data-dir", last_data_.string(), "--resources", resources.path().string()},
                      {R"({"cmd":"get_camera_config","args":{}})"});
  }

  static TempFolder* fixtures_;
  std::unique_ptr<TempFolder> data_;
  fs::path last_data_;
};
TempFolder* ConfigWorkbookTest::fixtures_ = nullptr;

TEST_F(ConfigWorkbookTest, StartUpLoadsTheTableOrGoesOnWithoutIt) {
  struct Case {
    std::string name;
    std::string workbook;
    const char* environment_password;  // null: the build setting
    std::string table;
    std::string console;  // the console line on standard error; "" for none
  };
  // The two message beginnings tell the stages apart: this one for opening and decrypting, which
  // includes a missing file, the other for content that decrypts but is no workbook.
  const std::string decrypt = "解密xlsx配置文件失败：";
  // The two environment cases together show that the variable replaces the built-in password
  // rather than adding a second try: it opens other_password.xlsx, and with it main.xlsx is
  // refused. Missing sheets and header-only sheets give an empty table without any console
  // message.
  const std::vector<Case> cases = {
      {"agile", "main.xlsx", nullptr, kMainTable, ""},
      {"the same table as xls", "main.xls", nullptr, kMainTable, ""},
      {"the same table as xlsb", "main.xlsb", nullptr, kMainTable, ""},
      {"the same table as ods", "main.ods", nullptr, kMainTable, ""},
      {"whole numbers in xls", "whole_numbers.xls", nullptr, kWholeNumbers, ""},
      {"whole numbers in xlsb", "whole_numbers.xlsb", nullptr, kWholeNumbers, ""},
      {"a fifth kind: comma-separated text", "table.csv", nullptr, "[]", "读取xlsx配置文件错误：Cannot detect file format"},
      {"standard", "standard.xlsx", nullptr, kMainTable, ""},
      {"password from the environment", "other_password.xlsx", "another secret", kMainTable, ""},
      {"wrong password", "other_password.xlsx", nullptr, "[]", decrypt + "wrong password"},
      {"wrong password from the environment", "main.xlsx", "another secret", "[]", decrypt + "wrong password"},
      {"missing file", "", nullptr, "[]", decrypt + "No such file or directory (os error 2)"},
      {"decrypts to no workbook", "not_workbook.xlsx", nullptr, "[]", "读取xlsx配置文件错误：Cannot detect file format"},
      {"truncated file", "truncated.xlsx", nullptr, "[]", decrypt + "missing stream EncryptionInfo"},
      {"one flipped byte", "flipped.xlsx", nullptr, "[]", decrypt + "data integrity check failed"},
      {"no sheet config", "no_config.xlsx", nullptr, "[]", ""},
      {"header row only", "header_only.xlsx", nullptr, "[]", ""},
      {"range narrower than the row", "narrow.xlsx", nullptr, kNarrow, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.environment_password) {
      setenv("NORVA_WORKBOOK_PASSWORD", c.environment_password, 1);
    } else {
      // Cleared explicitly, so that a value set in the shell running the tests cannot change a
      // case meant for the build setting.
      unsetenv("NORVA_WORKBOOK_PASSWORD");
    }
    const InvokeOutput out = start_with(c.workbook);
    // Cleared before the checks, because a failing ASSERT below leaves the test at once and would
    // pass the password on to later tests in this process.
    unsetenv("NORVA_WORKBOOK_PASSWORD");
    // Holds for the failing cases too: an unusable workbook costs the table, not the start, and
    // the call still replies ok with an empty list.
    EXPECT_EQ(out.exit_code, 0);
    ASSERT_EQ(out.lines.size(), 1u) << out.raw;
    EXPECT_EQ(out.lines[0]["ok"], true);
    // Compared as written, so that the key order counts.
    EXPECT_EQ(nlohmann::ordered_json::parse(out.raw)["value"].dump(), c.table);
    // This fragment occurs in both the decrypting and the reading message, so one search rules out
    // either.
    if (c.console.empty()) {
      EXPECT_EQ(out.errors.find("xlsx配置文件"), std::string::npos) << out.errors;
    } else {
      EXPECT_NE(out.errors.find(c.console), std::string::npos) << out.errors;
    }
    // The main table is the one with the Mystery X row, so comparing the expected text picks out
    // each case that must log the warning, whatever the file format or encryption. The newline in
    // the searched text pins the end of the message.
    if (c.table == kMainTable) {
      EXPECT_NE(read_text(last_data_ / "logs" / "norva.log")
                    .find("[WARN][norva::handler::logger] 配置表中的未知相机型号：Mystery X，按NORVAT587PRO处理\n"),
                std::string::npos);
    }
    // Both passwords are searched for in each case, so a refused one must not appear in an error
    // message either.
    for (const char* password : kPasswords) {
      EXPECT_EQ(out.errors.find(password), std::string::npos);
      EXPECT_EQ(out.raw.find(password), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace norva::testing
