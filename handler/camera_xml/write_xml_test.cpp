/*
 * Checks the XML writer on real files in a scratch folder. Records are given as JSON text and
 * decoded into the variant that write_xml takes; the results are compared byte for byte with
 * golden files, read back through read_opt_xml, or checked for the exact refusal text. The golden
 * files are found by the relative path testdata, so the tests depend on the working directory they
 * are started in. Counting the entries of the scratch folder shows whether a temporary file was
 * left behind.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/codec/codec.h"
#include "config/xml_type/read_camera_xml.h"
#include "handler/camera_xml/read_opt_xml.h"
#include "handler/camera_xml/write_xml.h"

namespace norva::handler::camera_xml {
namespace {

namespace fs = std::filesystem;
using codec::Json;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test an empty folder of its own. The process id in the name keeps test processes
// running at the same time apart, and clearing it first removes what an aborted run with the same
// id may have left.
class WriteXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("norva_write_xml_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static CombinedStructs info(const std::string& json) { return decode_combined_structs(Json::parse(json)).value(); }

  fs::path dir_;
};

// Picks values that are easy to write wrongly: markup characters and quotes in the name, a null
// text, a very small fraction, a large whole number and a negative zero. The version is 2.5 so
// that the stamping to 1 is visible.
const std::string kOptical =
    R"({"@version":2.5,"Id":3,"Name":"x & <y> \"q\"","Description":null,"Directory":"D:\\opt",)"
    R"("ImageDimensions":{"Width":8192,"Height":5460},"CameraModelType":"Perspective","CameraModelBand":"Visible",)"
    R"("SensorSize":0.0000001,"FocalLength":35,"Distortion":{"K1":-0.01,"K2":0.002,"K3":0,"P1":123456789012,)"
    R"("P2":-0.0,"Direct":false},"PrincipalPoint":{"X":4096.5,"Y":2730},"AspectRatio":1,"Skew":0})";

// The name member is a separate argument and comes first, so a test can cut it off and keep the
// rest.
std::string camera(const std::string& name_member, std::string rest) { return "{" + name_member + rest + "}"; }

// Carries a band of its own, which the golden document must not show, since the writer replaces
// the bands of each camera.
const std::string kCameraA = camera(
    R"("@name":"A \"left\"",)",
    R"("image_width":8192,"image_height":5460,"pixel_size":4.0,"principal_point_xmm":17.95,"principal_point_ymm":12,)"
    R"("lens_type":"frame","focal_lengthmm":35,"distortion":1,"radial_k1":0,"radial_k2":0,"radial_k3":0,)"
    R"("tangential_t1":0,"tangential_t2":0,"camera_model_source":"db",)"
    R"("band_config":{"band":[{"@name":"NIR","@centralWaveLength":840,"@width":40,"@weight":1}]})");
// Has neither a name nor bands, the counterpart to the camera above.
const std::string kCameraB = camera(
    "", R"("image_width":1,"image_height":2,"pixel_size":0.5,"principal_point_xmm":0,"principal_point_ymm":0,)"
        R"("lens_type":"","focal_lengthmm":8.8,"distortion":0,"radial_k1":0,"radial_k2":0,"radial_k3":0,)"
        R"("tangential_t1":0,"tangential_t2":0,"camera_model_source":"x")");

TEST_F(WriteXmlTest, GoldenDocuments) {
  struct Case {
    std::string name;
    std::string info;
    std::uint32_t xml_type;
    std::optional<std::vector<std::string>> names;
    std::string golden;
  };
  const std::string database = R"([3,null,{"camera":[)" + kCameraA + "," + kCameraB + R"(]},"m"])";
  // Cuts the first camera's text at its image_width member, which drops the name and the opening
  // brace; the brace is then put back.
  const std::string unnamed = R"([3,null,{"camera":[)" + ("{" + kCameraA.substr(kCameraA.find("\"image_width"))) +
                              "," + kCameraB + R"(]},"m"])";
  // The two camera databases share one golden file: names given from outside must produce the same
  // bytes as names in the record. The second camera, unnamed in one case and given an empty name
  // in the other, must therefore be written alike.
  const std::vector<Case> cases = {
      {"description, version stamped", kOptical, 0, std::nullopt, "optical.xml"},
      {"database, own names", database, 1, std::nullopt, "database.xml"},
      {"database, names given (extra name unused)", unnamed, 1,
       std::vector<std::string>{"A \"left\"", "", "C"}, "database.xml"},
      {"database object without cameras", R"([1,null,{"camera":[]},null])", 1, std::nullopt, "empty_database.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither folder exists when a case starts, so each case also covers the creation of missing
    // folders; the removal at the end of the loop restores that.
    const fs::path target = dir_ / "new" / "folder" / "out.xml";
    const auto answer = write_xml(info(c.info), c.xml_type, target.string(), c.names);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(*answer, "写入xml文件成功");
    EXPECT_EQ(read_all(target), read_all(fs::path("testdata") / c.golden));
    // Needs xmllint on the search path; its exit status confirms that the document is well-formed,
    // independently of the golden file.
    EXPECT_EQ(std::system(("xmllint --noout '" + target.string() + "'").c_str()), 0);
    fs::remove_all(dir_ / "new");
  }
}

TEST_F(WriteXmlTest, WrittenDescriptionReadsBack) {
  const fs::path target = dir_ / "lens.xml";
  ASSERT_TRUE(write_xml(info(kOptical), 0, target.string(), std::nullopt).ok());
  auto expected = std::get<OpticalProperties>(info(kOptical));
  // The writer stamps the version, so the expected record must differ from the input here.
  expected.version = 1.0f;
  const auto read = read_opt_xml(target.string());
  ASSERT_TRUE(read.ok()) << read.error();
  expected.description = "";  // written as an empty element, read back as an empty text
  expected.exif = "";
  EXPECT_EQ(*read, expected);
}

TEST_F(WriteXmlTest, RefusalsLeaveTheTargetUntouched) {
  struct Case {
    std::string name;
    std::string info;
    std::uint32_t xml_type;
    std::optional<std::vector<std::string>> names;
    std::string path;  // "" for the prepared target
    std::string error;
  };
  const std::string database = R"([3,null,{"camera":[)" + kCameraA + "," + kCameraB + R"(]},null])";
  // The control character case removes the closing brace of the description and appends an Exif
  // member with an escaped U+0001. The JSON is valid, so the refusal comes from the XML writing
  // and not from the decoding.
  const std::vector<Case> cases = {
      {"description as database", kOptical, 1, std::nullopt, "",
       "asset not found: xmlType 1不能写入OpticalProperties（0写OpticalProperties，1写CameraModelDB）"},
      {"database as description", database, 0, std::nullopt, "",
       "asset not found: xmlType 0不能写入CameraModelDB（0写OpticalProperties，1写CameraModelDB）"},
      {"type above 1", kOptical, 2, std::nullopt, "",
       "asset not found: xmlType 2不能写入OpticalProperties（0写OpticalProperties，1写CameraModelDB）"},
      {"equipment information", R"({"SystemVersion":{"Sys":"1"}})", 1,
       std::nullopt, "", "asset not found: xmlType 1不能写入EquipmentInfo（0写OpticalProperties，1写CameraModelDB）"},
      {"names shorter than the cameras", database, 1, std::vector<std::string>{"A"}, "",
       "asset not found: names只有1项，少于2台相机"},
      {"control character", kOptical.substr(0, kOptical.size() - 1) + R"(,"Exif":"a\u0001"})", 0, std::nullopt, "",
       "asset not found: `Exif` holds a character that XML 1.0 cannot carry"},
      {"empty path", kOptical, 0, std::nullopt, "-", "asset not found: 路径``不是文件路径"},
      {"folder path", kOptical, 0, std::nullopt, "/tmp/", "asset not found: 路径`/tmp/`不是文件路径"},
  };
  const fs::path target = dir_ / "kept.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(target, std::ios::binary) << "old content"; }
    // An empty path in the table already means the prepared target, so a dash stands for a path
    // that is really empty.
    const std::string path = c.path.empty() ? target.string() : c.path == "-" ? std::string() : c.path;
    const auto answer = write_xml(info(c.info), c.xml_type, path, c.names);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), c.error);
    EXPECT_EQ(read_all(target), "old content");
    // One entry means that kept.xml is alone in the folder, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }
}

TEST_F(WriteXmlTest, ReplacesALongerFileWhole) {
  const fs::path target = dir_ / "out.xml";
  { std::ofstream(target, std::ios::binary) << std::string(100000, 'x'); }
  // The new document is far shorter than the 100000 bytes already there, so a tail of old content
  // would show in the comparison.
  ASSERT_TRUE(write_xml(info(R"([1,null,{"camera":[]},null])"), 1, target.string(), std::nullopt).ok());
  EXPECT_EQ(read_all(target), read_all("testdata/empty_database.xml"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(WriteXmlTest, UnwritableFolderAnswersTheSystemText) {
  // A plain file stands where a folder is needed, which makes creating the folders fail with
  // ENOTDIR, number 20 on Linux. The check covers just the end of the answer, leaving the wording
  // of the system text open.
  const fs::path blocker = dir_ / "file";
  { std::ofstream(blocker) << "x"; }
  const auto answer = write_xml(info(kOptical), 0, (blocker / "sub" / "out.xml").string(), std::nullopt);
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().ends_with("(os error 20)")) << answer.error();
}

}  // namespace
}  // namespace norva::handler::camera_xml
