/*
 * Checks the camera XML readers through their public calls, against exact JSON and error texts.
 * The optical tests start from one complete document and edit small pieces of it, so a case
 * differs from a readable file only where it says so. Equipment and user documents go through
 * read_camera_xml_text, and the last test feeds JSON to decode_combined_structs to pin which
 * record kind wins. The tables are walked in a loop with a trace naming the case, and the tests
 * share only the constant document and the edit helper.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/codec/codec.h"
#include "config/xml_type/combined_structs.h"
#include "config/xml_type/read_camera_xml.h"
#include "config/xml_type/xml_records.h"

namespace norva {
namespace {

using codec::Json;

// A complete description; the cases below replace pieces of it.
const std::string kOptical = R"(<?xml version="1.0" encoding="utf-8"?>
<OpticalProperties version="1">
    <Id>3</Id>
    <Name>x</Name>
    <Description>Down view</Description>
    <ImageDimensions><Width>8192</Width><Height>5460</Height></ImageDimensions>
    <CameraModelType>Perspective</CameraModelType>
    <CameraModelBand>Visible</CameraModelBand>
    <SensorSize>35.9</SensorSize>
    <FocalLength>35</FocalLength>
    <Distortion><K1>-0.01</K1><K2>0.002</K2><K3>0</K3><P1>0</P1><P2>0</P2><Direct>true</Direct></Distortion>
    <PrincipalPoint><X>4096.5</X><Y>2730</Y></PrincipalPoint>
    <AspectRatio>1</AspectRatio>
    <Skew>0</Skew>
</OpticalProperties>)";

// Replaces the first occurrence of from. A piece that is not found fails the test but returns the
// text unchanged, so a stale pattern cannot quietly turn a case into a read of the original. The
// quotes in a pattern count: version="1" skips the XML declaration, whose version="1.0" has no
// quote after the 1.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct OpticalCase {
  std::string name;
  std::string text;
  std::string error;  // empty: reads
};

TEST(OpticalPropertiesXml, ReadingRules) {
  // The root's name is free, but child names must match to the letter, so ID leaves Id missing.
  // Unknown elements are skipped with all they hold: the Id inside Note is no duplicate.
  // 4294967296 is one above the largest 32-bit value. The quoted a/>b> and the comment holding an
  // end tag are followed by a stray x after the root, so they read only if the root's real end is
  // found and not the first characters that look like it.
  const std::vector<OpticalCase> cases = {
      {"root of another name", edited(edited(kOptical, "<OpticalProperties", "<Lens"), "</OpticalProperties>", "</Lens>"), ""},
      {"Id with plus", edited(kOptical, "<Id>3</Id>", "<Id>+7</Id>"), ""},
      {"Id with blanks", edited(kOptical, "<Id>3</Id>", "<Id>\n\t 7 </Id>"), ""},
      {"Id minus zero", edited(kOptical, "<Id>3</Id>", "<Id>-0</Id>"), "invalid digit found in string"},
      {"Id above u32", edited(kOptical, "<Id>3</Id>", "<Id>4294967296</Id>"), "number too large to fit in target type"},
      {"empty Width", edited(kOptical, "<Width>8192</Width>", "<Width/>"), "cannot parse integer from empty string"},
      {"SensorSize exponent", edited(kOptical, "<SensorSize>35.9</SensorSize>", "<SensorSize>1e-3</SensorSize>"), ""},
      {"SensorSize empty", edited(kOptical, "<SensorSize>35.9</SensorSize>", "<SensorSize></SensorSize>"),
       "cannot parse float from empty string"},
      {"SensorSize letters", edited(kOptical, "<SensorSize>35.9</SensorSize>", "<SensorSize>3,5</SensorSize>"),
       "invalid float literal"},
      {"Direct yes", edited(kOptical, "<Direct>true</Direct>", "<Direct>yes</Direct>"), ""},
      {"Direct 2", edited(kOptical, "<Direct>true</Direct>", "<Direct>2</Direct>"), "Invalid boolean value '2'"},
      {"version letters", edited(kOptical, R"(version="1")", R"(version="one")"), "invalid float literal"},
      {"version empty", edited(kOptical, R"(version="1")", R"(version="")"), "cannot parse float from empty string"},
      {"two Names", edited(kOptical, "<Name>x</Name>", "<Name>x</Name><Name>y</Name>"), "duplicate field `Name`"},
      {"no Skew", edited(kOptical, "<Skew>0</Skew>", ""), "missing field `Skew`"},
      {"no AspectRatio nor Skew", edited(edited(kOptical, "<Skew>0</Skew>", ""), "<AspectRatio>1</AspectRatio>", ""),
       "missing field `AspectRatio`"},
      {"unknown element with children and attribute",
       edited(edited(kOptical, "<Skew>0</Skew>", "<Skew>0</Skew><Note><Id>9</Id></Note>"), R"(version="1")",
              R"(version="1" lang="zh")"),
       ""},
      // Names are compared exactly: a prefixed element is another name, skipped as unknown.
      {"namespace prefix on a member", edited(kOptical, "<Id>3</Id>", "<n:Id xmlns:n=\"urn:x\">3</n:Id>"), "missing field `Id`"},
      {"namespace prefix on an attribute", edited(kOptical, R"(version="1")", R"(n:version="x" xmlns:n="urn:x")"), ""},
      {"letter case of a member", edited(kOptical, "<Id>3</Id>", "<ID>3</ID>"), "missing field `Id`"},
      {"missing Distortion child", edited(kOptical, "<P2>0</P2>", ""), "missing field `P2`"},
      {"undefined entity", edited(kOptical, "<Name>x</Name>", "<Name>&nbsp;</Name>"), "undefined entity &nbsp;"},
      {"bad character reference", edited(kOptical, "<Name>x</Name>", "<Name>&#1;</Name>"), "invalid character reference"},
      {"mismatched tags", edited(kOptical, "</Name>", "</Nam>"), "Error="},
      {"empty document", "", "EOF while parsing"},
      {"text before the root", "junk" + kOptical.substr(kOptical.find('\n')), "text before the root element"},
      // Nothing after the root element's end tag is read.
      {"second element after the root", kOptical + "<Other/>", ""},
      {"text after the root", kOptical + "garbage text", ""},
      {"comment after the root", kOptical + "<!-- written by hand -->\n", ""},
      {"instruction after the root", kOptical + "<?norva done?>", ""},
      {"broken markup after the root", kOptical + "</Unopened><a b='", ""},
      {"self-closed root then text", "<OpticalProperties/>trailing", "missing field `Id`"},
      {"quoted '>' and '/>' inside the root's attributes", edited(kOptical, R"(version="1")", R"(version="1" note="a/>b>")") + "x", ""},
      {"comment inside the root holding an end tag", edited(kOptical, "<Skew>0</Skew>", "<Skew>0</Skew><!-- </OpticalProperties> -->") + "x", ""},
      {"unclosed root", kOptical.substr(0, kOptical.rfind("</OpticalProperties>")), "Error="},
  };
  for (const OpticalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = xml::read_optical_properties(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(read.ok()) << read.error();
    } else {
      // An assertion, because a successful result has no error to compare. It leaves the whole
      // test, so later cases do not run.
      ASSERT_FALSE(read.ok());
      // Only the start is compared, since some messages go on with details the table does not fix,
      // such as the parser's text after Error=.
      EXPECT_EQ(read.error().substr(0, c.error.size()), c.error) << read.error();
    }
  }
}

TEST(OpticalPropertiesXml, ValuesReadAndGoOutAsJson) {
  auto read = xml::read_optical_properties(
      edited(edited(kOptical, "<Name>x</Name>", "<Name> a &amp; <![CDATA[<b>]]> </Name><Directory/>"), "<Id>3</Id>",
             "<Id>+7</Id>"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->id, 7u);
  // Each piece of text is trimmed by itself: the first gives "a &", the CDATA part is taken
  // literally, and the blank after it gives nothing.
  EXPECT_EQ(read->name, "a &<b>");
  // An element that is present but empty gives an empty string, and "" in JSON; an absent one,
  // like Exif below, has no value and gives null.
  EXPECT_EQ(read->directory, std::string());
  EXPECT_FALSE(read->exif.has_value());
  // Pins the member order, the @ in the attribute's key and the fraction on whole floats: 35 goes
  // out as 35.0, while the integer Width stays 8192.
  EXPECT_EQ(codec::to_compact(*read),
            R"({"@version":1.0,"Id":7,"Name":"a &<b>","Description":"Down view","Directory":"",)"
            R"("ImageDimensions":{"Width":8192,"Height":5460},"CameraModelType":"Perspective",)"
            R"("CameraModelBand":"Visible","SensorSize":35.9,"FocalLength":35.0,)"
            R"("Distortion":{"K1":-0.01,"K2":0.002,"K3":0.0,"P1":0.0,"P2":0.0,"Direct":true},)"
            R"("PrincipalPoint":{"X":4096.5,"Y":2730.0},"AspectRatio":1.0,"Skew":0.0,"Exif":null})");
  read->version = 2.5f;
  EXPECT_EQ(codec::to_compact(*read).substr(0, 16), R"({"@version":2.5,)");
}

TEST(CameraXml, EquipmentAndUserFiles) {
  struct Case {
    std::string name;
    XmlType type;
    std::string text;
    // Serves both outcomes: a text starting with a brace is the expected JSON, and anything else
    // is the whole error message.
    std::string json_or_error;
  };
  const std::string user_body =
      "<SN>N612-001</SN><Model>NORVA N612</Model><Company>测绘</Company><User>li</User>"
      "<Phone>123</Phone><ActivationTime>2024-05-01</ActivationTime><Insurance>12</Insurance>";
  // The parts of EquipmentInfo and the letters of CameraVersion may be absent, but a part that is
  // there can have required fields: CameraParameter fails without ISO, GimbalVersion without Yaw.
  // The case with a Key before the root reads only if that Key is not taken as the root. In the
  // UTF-8 case \xFF cannot start a character and \xC3 lacks its second byte, so each becomes one
  // U+FFFD; those bytes stand in an ordinary literal because a raw one keeps escapes as text.
  const std::vector<Case> cases = {
      {"empty equipment", XmlType::Equipment, "<EquipmentInfo/>",
       R"({"CameraParameter":null,"CameraVersion":null,"SystemVersion":null,"GimbalVersion":null,"RenewalLife":null})"},
      {"system version only", XmlType::Equipment,
       "<EquipmentInfo><Vendor><X>1</X></Vendor><SystemVersion><Sys>v2</Sys></SystemVersion></EquipmentInfo>",
       R"({"CameraParameter":null,"CameraVersion":null,"SystemVersion":{"Sys":"v2"},"GimbalVersion":null,"RenewalLife":null})"},
      {"one lens version", XmlType::Equipment, "<EquipmentInfo><CameraVersion><Q>1.2</Q></CameraVersion></EquipmentInfo>",
       R"({"CameraParameter":null,"CameraVersion":{"Q":"1.2","Y":null,"X":null,"H":null,"Z":null},"SystemVersion":null,)"
       R"("GimbalVersion":null,"RenewalLife":null})"},
      {"partial camera parameters", XmlType::Equipment,
       "<EquipmentInfo><CameraParameter><Shutter>1</Shutter><AWB>0</AWB><ColorMode>0</ColorMode><Exposure>0</Exposure>"
       "<TriggerMode>1</TriggerMode><HolderAngle>0</HolderAngle><AUTOTIME>0</AUTOTIME><AUTO_DISTANCE>0</AUTO_DISTANCE>"
       "</CameraParameter></EquipmentInfo>",
       "missing field `ISO`"},
      {"gimbal without yaw", XmlType::Equipment, "<EquipmentInfo><GimbalVersion><Pitch>1</Pitch></GimbalVersion></EquipmentInfo>",
       "missing field `Yaw`"},
      {"optical file read as equipment", XmlType::Equipment, kOptical,
       R"({"CameraParameter":null,"CameraVersion":null,"SystemVersion":null,"GimbalVersion":null,"RenewalLife":null})"},
      {"user with Key elements, one before the root", XmlType::User,
       "<Key>abc</Key><UserInformation><Key>序列号</Key>" + user_body + "<Key>K_9</Key></UserInformation>",
       R"({"SN":"N612-001","Model":"NORVA N612","Company":"测绘","User":"li","Phone":"123",)"
       R"("ActivationTime":"2024-05-01","Insurance":12})"},
      {"Key with a hyphen stays and is skipped", XmlType::User,
       "<UserInformation><Key>a-b</Key>" + user_body + "</UserInformation>",
       R"({"SN":"N612-001","Model":"NORVA N612","Company":"测绘","User":"li","Phone":"123",)"
       R"("ActivationTime":"2024-05-01","Insurance":12})"},
      {"user without Phone", XmlType::User, "<U>" + edited(user_body, "<Phone>123</Phone>", "") + "</U>",
       "missing field `Phone`"},
      {"user with empty Insurance", XmlType::User, "<U>" + edited(user_body, "<Insurance>12</Insurance>", "<Insurance/>") + "</U>",
       "cannot parse integer from empty string"},
      {"invalid UTF-8 in a text", XmlType::User, "<U>" + edited(user_body, "<User>li</User>", "<User>l\xFF\xC3i</User>") + "</U>",
       R"({"SN":"N612-001","Model":"NORVA N612","Company":"测绘","User":"l)" "\xEF\xBF\xBD\xEF\xBF\xBD" R"(i","Phone":"123",)"
       R"("ActivationTime":"2024-05-01","Insurance":12})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_camera_xml_text(c.text, c.type);
    if (c.json_or_error.starts_with("{")) {
      ASSERT_TRUE(read.ok()) << read.error();
      EXPECT_EQ(codec::to_compact(*read), c.json_or_error);
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error(), c.json_or_error);
    }
  }
  // A path that does not exist and one that is a directory give the same message, so a caller
  // cannot tell the two apart by it.
  EXPECT_EQ(read_camera_xml("/nonexistent/User.info", XmlType::User).error(), "读取xml文件失败");
  EXPECT_EQ(read_camera_xml("/", XmlType::Optical).error(), "读取xml文件失败");
  // A number without an XML type has to fail here rather than become an enum value that names
  // nothing.
  EXPECT_EQ(xml_type_from_number(3).error(), "Invalid number for conversion");
}

// JSON carries no type tag, so the first record that reads it decides the kind, and the variant
// index is not the order of trying. The database object would also pass as equipment with null
// parts, just as {"SN":"a"} does, yet it must give 3; the database therefore has to be tried
// before equipment.
TEST(CombinedStructs, KindChosenByFirstReadingRecord) {
  const std::string optical = codec::to_compact(xml::read_optical_properties(kOptical).value());
  // Uses the snake_case keys accepted on reading and leaves out @name and band_config, which shows
  // that both are optional.
  const std::string camera =
      R"({"image_width":8192,"image_height":5460,"pixel_size":4.39,"principal_point_xmm":0,"principal_point_ymm":0,)"
      R"("lens_type":"frame","focal_lengthmm":35,"distortion":1,"radial_k1":0,"radial_k2":0,"radial_k3":0,)"
      R"("tangential_t1":0,"tangential_t2":0,"camera_model_source":"db"})";
  struct Case {
    std::string name;
    std::string json;
    int kind;  // variant index, -1 for no kind
  };
  // The extra key goes in after the closing brace is cut off. To reach the user record,
  // SystemVersion is 5: equipment expects an object there and fails. The last camera fails as a
  // database because imageWidth is not read as image_width, and its SystemVersion of 1 keeps
  // equipment from taking it.
  const std::vector<Case> cases = {
      {"optical with extra keys", optical.substr(0, optical.size() - 1) + R"(,"extra":[1]})", 0},
      {"database object", R"({"version":3,"cameras":{"camera":[)" + camera + "]}}", 3},
      {"database array", R"([3,null,{"camera":[]},null])", 3},
      {"empty object", "{}", 1},
      {"user keys only", R"({"SN":"a"})", 1},
      {"equipment key of a wrong kind, user complete",
       R"({"SystemVersion":5,"SN":"a","Model":"","Company":"","User":"","Phone":"","ActivationTime":"","Insurance":1})", 2},
      {"camera under written names", R"({"version":3,"cameras":{"camera":[{"imageWidth":1}]},"SystemVersion":1})", -1},
      {"number", "5", -1},
      {"string", R"("x")", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decode_combined_structs(Json::parse(c.json));
    if (c.kind < 0) {
      ASSERT_FALSE(decoded.ok());
      EXPECT_EQ(decoded.error(), "data did not match any variant of untagged enum CombinedStructs");
    } else {
      ASSERT_TRUE(decoded.ok()) << decoded.error();
      EXPECT_EQ(static_cast<int>(decoded->index()), c.kind);
    }
  }
}

}  // namespace
}  // namespace norva
