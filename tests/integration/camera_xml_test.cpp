// read_opt_xml and write_xml through norva-invoke: answers, failure texts and log lines, and a
// write_xml killed while it writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/invoke_process.h"

namespace norva::testing {
namespace {

namespace fs = std::filesystem;

// The child elements without a root, so a case can wrap them in whichever root it needs.
// Description, Directory, Exif and the version attribute are absent here and come back as null in
// kAnswer.
const std::string kBody =
    "<Id>3</Id><Name>x</Name><ImageDimensions><Width>8192</Width><Height>5460</Height></ImageDimensions>"
    "<CameraModelType>Perspective</CameraModelType><CameraModelBand>Visible</CameraModelBand>"
    "<SensorSize>35.9</SensorSize><FocalLength>35</FocalLength>"
    "<Distortion><K1>0</K1><K2>0</K2><K3>0</K3><P1>0</P1><P2>0</P2><Direct>true</Direct></Distortion>"
    "<PrincipalPoint><X>1</X><Y>2</Y></PrincipalPoint><AspectRatio>1</AspectRatio><Skew>0</Skew>";

// The reply to kBody, compared as text, so key order and number form count: a FocalLength of 35 in
// the XML must come back as 35.0, while Width stays the integer 8192.
const std::string kAnswer =
    R"({"@version":null,"Id":3,"Name":"x","Description":null,"Directory":null,)"
    R"("ImageDimensions":{"Width":8192,"Height":5460},"CameraModelType":"Perspective","CameraModelBand":"Visible",)"
    R"("SensorSize":35.9,"FocalLength":35.0,"Distortion":{"K1":0.0,"K2":0.0,"K3":0.0,"P1":0.0,"P2":0.0,"Direct":true},)"
    R"("PrincipalPoint":{"X":1.0,"Y":2.0},"AspectRatio":1.0,"Skew":0.0,"Exif":null})";

// Replaces the first match only. Text without a match comes back unchanged, so a pattern must
// repeat the source byte for byte to have an effect. The by-value parameter leaves kBody and
// kAnswer untouched.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class CameraXmlCommandsTest : public ::testing::Test {
 protected:
  // Fresh folders for each test, so the log read after a run holds no lines from another test.
  void SetUp() override {
    data_ = std::make_unique<TempFolder>("norva_xml_data");
    files_ = std::make_unique<TempFolder>("norva_xml_files");
  }
  InvokeOutput run(const std::vector<std::string>& calls) {
    return run_invoke({"--data-dir", data_->path().string(), "--resources", data_->path().string()}, calls);
  }
  std::string log_text() const { return read_text(data_->path() / "logs" / "norva.log"); }
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is handed out. Binary mode keeps bytes such as 0xFF as given.
  fs::path file(const std::string& name, const std::string& bytes) const {
    const fs::path path = files_->path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string call(const std::string& command, const nlohmann::json& args) {
    return nlohmann::json{{"cmd", command}, {"args", args}}.dump();
  }

  std::unique_ptr<TempFolder> data_, files_;
};

TEST_F(CameraXmlCommandsTest, ReadOptXmlAnswersAndLogs) {
  struct Case {
    std::string name;
    std::string path;     // a file made from `bytes`, or this path when `bytes` is "-"
    std::string bytes;
    bool ok;
    std::string value;    // the answer (JSON for ok, the error text otherwise)
  };
  const std::string other_root = "<Lens>" + kBody + "</Lens>";
  // Each bad input changes one thing in an otherwise complete body where it can, so the error has
  // a single cause. With both AspectRatio and Skew gone, the text names just the first. The byte
  // 0xFF in a name is not an error: it is answered as U+FFFD, the bytes EF BF BD.
  const std::vector<Case> cases = {
      {"root of another name, optional members absent", "a.opt", other_root, true, kAnswer},
      {"invalid UTF-8 inside a text", "b.opt", with(other_root, "<Name>x</Name>", "<Name>x\xFFy</Name>"), true,
       with(kAnswer, R"("Name":"x")", "\"Name\":\"x\xEF\xBF\xBDy\"")},
      {"missing file", "missing.opt", "-", false, "读取xml文件失败"},
      {"a folder", "", "-", false, "读取xml文件失败"},
      {"empty file", "empty.opt", "", false, "EOF while parsing: the document holds no element"},
      {"equipment document", "c.opt", "<EquipmentInfo><SystemVersion><Sys>1</Sys></SystemVersion></EquipmentInfo>", false,
       "missing field `Id`"},
      {"Id minus zero", "d.opt", "<O>" + with(kBody, "<Id>3</Id>", "<Id>-0</Id>") + "</O>", false,
       "invalid digit found in string"},
      {"Direct 2", "e.opt", "<O>" + with(kBody, "<Direct>true</Direct>", "<Direct>2</Direct>") + "</O>", false,
       "Invalid boolean value '2'"},
      {"two Names", "f.opt", "<O>" + with(kBody, "<Name>x</Name>", "<Name>x</Name><Name>y</Name>") + "</O>", false,
       "duplicate field `Name`"},
      {"no AspectRatio and Skew", "g.opt",
       "<O>" + with(with(kBody, "<AspectRatio>1</AspectRatio>", ""), "<Skew>0</Skew>", "") + "</O>", false,
       "missing field `AspectRatio`"},
      {"version letters", "h.opt", "<O version=\"v1\">" + kBody + "</O>", false, "invalid float literal"},
      {"external entity is not resolved", "i.opt",
       "<!DOCTYPE O [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><O>" + with(kBody, "<Name>x</Name>", "<Name>&e;</Name>") +
           "</O>",
       false, "undefined entity &e;"},
  };
  std::vector<std::string> calls;
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    // Joining the empty path of the folder case yields the files folder itself, which exists but
    // is not a readable file.
    const std::string path = c.bytes == "-" ? (files_->path() / c.path).string() : file(c.path, c.bytes).string();
    paths.push_back(path);
    calls.push_back(call("read_opt_xml", {{"path", path}}));
  }
  const InvokeOutput out = run(calls);
  ASSERT_EQ(out.lines.size(), cases.size()) << out.raw;
  // The raw output is parsed again into ordered_json because plain nlohmann::json sorts its keys,
  // and the dump could then not match kAnswer. Keying by reply number makes the arrival order
  // irrelevant.
  std::map<int, nlohmann::ordered_json> replies;
  std::istringstream raw(out.raw);
  for (std::string line; std::getline(raw, line);) {
    auto reply = nlohmann::ordered_json::parse(line);
    replies[reply["reply"].get<int>()] = reply;
  }
  const std::string log = log_text();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Calls are numbered from 1, so cases[0] belongs to reply 1.
    const auto& reply = replies[static_cast<int>(i + 1)];
    EXPECT_EQ(reply["ok"], c.ok);
    if (c.ok) {
      EXPECT_EQ(reply["value"].dump(), c.value);
    } else {
      EXPECT_EQ(reply["value"], c.value);
      // The closing newline makes the match cover the end of the log line, so extra text after the
      // error would fail.
      EXPECT_NE(log.find("[ERROR][norva::handler::logger] 读取相机畸变信息失败:path:" + paths[i] + ",报错信息" + c.value + "\n"),
                std::string::npos)
          << log;
    }
  }
}

TEST_F(CameraXmlCommandsTest, WriteXmlKilledMidWriteLeavesTheOldFileOrTheNewOne) {
  // A description whose Exif text is large enough that the write takes a moment.
  nlohmann::json info = nlohmann::json::parse(kAnswer);
  // 64 << 20 is 67108864 characters.
  info["Exif"] = std::string(64 << 20, 'e');
  const fs::path target = file("out.xml", "old");
  const fs::path input = files_->path() / "in.jsonl";
  std::ofstream(input) << call("write_xml", {{"info", info}, {"xmlType", 0}, {"path", target.string()}}) << "\n";
  // The target is not reset between rounds. Once a round has finished the write, later rounds
  // start from the new document, which the check accepts as well.
  for (int delay_ms : {5, 40, 120, 400}) {
    const pid_t pid = spawn_invoke({"--data-dir", data_->path().string(), "--resources", data_->path().string()},
                                   input, files_->path() / "out.jsonl", files_->path() / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    // SIGKILL cannot be caught, so the process gets no chance to tidy up a half-written file.
    kill(pid, SIGKILL);
    wait_for(pid);
    const std::string now = read_text(target);
    // Exif alone fills 64 << 20 bytes, so a whole document must be larger, and the closing root
    // tag shows that its end was written. A truncated file fails one of the two conditions.
    const bool whole_new = now.size() > (64u << 20) && now.ends_with("</OpticalProperties>");
    EXPECT_TRUE(now == "old" || whole_new) << "after " << delay_ms << " ms: " << now.size() << " bytes";
  }
}

}  // namespace
}  // namespace norva::testing
