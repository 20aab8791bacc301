/*
 * Checks how projects are read from and written to JSON. A table of inputs is run over two roads,
 * parsed value and direct text, whose outcomes differ for repeated keys and for arrays that are
 * too long. A sample project is then written, compared with a golden text and read back.
 */
#include "config/project/project_info.h"

#include <gtest/gtest.h>

#include "config/codec/road_cases_test.h"

namespace norva {
namespace {

using codec::Json;
using codec::testing::both;
using codec::testing::check_roads;
using codec::testing::kReads;

// Has no braces, so that keys can be added. The keys stand in field order without spaces, because
// the text also serves as the expected start of compact output.
const std::string kRequired =
    R"("id":"p1","label":"Site","address":"Here","createTime":812,"desc":"","split":true,"length":500,"width":400)";

// `extra` is either empty or begins with a comma.
std::string object(const std::string& extra) { return "{" + kRequired + extra + "}"; }

TEST(ProjectInfo, ReadingRoads) {
  // Left without its closing bracket so that the cases can end it at 14, 15 or 16 elements.
  const std::string fourteen = R"(["p1","Site","Here",812,"",true,500,400,null,null,null,null,null,null)";
  // `both` states one outcome for the two roads; the other entries give the value road first, then
  // the text road. Wrong types are reported even when required keys are lacking, as with
  // {"length":1.5}. A sub-area array needs its two elements although both may be null.
  check_roads<ProjectInfo>({
      both("required keys only", object(""), kReads),
      both("unknown key of any value", object(R"(,"other":{"x":[1,{"y":null}]},"Label":5)"), kReads),
      both("missing id reported before label", R"({"address":"a"})", "missing field `id`"),
      {"duplicate label", object(R"(,"label":"Again")"), kReads, "duplicate field `label`"},
      {"duplicate path, first null", object(R"(,"path":null,"path":"x")"), kReads, "duplicate field `path`"},
      both("length -1", R"({"id":"p","label":"","address":"","createTime":1,"desc":"","split":false,"length":-1})",
           "invalid value: integer `-1`, expected u32"),
      both("width 2^32", R"({"id":"p","label":"","address":"","createTime":1,"desc":"","split":false,"width":4294967296})",
           "invalid value: integer `4294967296`, expected u32"),
      both("length 1.5", R"({"length":1.5})", "invalid type: floating point `1.5`, expected u32"),
      both("createTime 1.7e12", R"({"createTime":1.7e12})", "invalid type: floating point `1700000000000.0`, expected i64"),
      both("null required text", R"({"id":null})", "invalid type: null, expected a string"),
      both("null inside a number list", object(R"(,"polygon":[1,null])"), "invalid type: null, expected f64"),
      both("sub-area neither object nor array", object(R"(,"subPolygon":[5])"),
           "invalid type: integer `5`, expected struct SubPolygon"),
      both("sub-area array [null]", object(R"(,"subPolygon":[[null]])"),
           "invalid length 1, expected struct SubPolygon with 2 elements"),
      both("sub-area array [null, null]", object(R"(,"subPolygon":[[null,null]])"), kReads),
      both("fourteen elements", fourteen + "]", "invalid length 14, expected struct ProjectInfo with 15 elements"),
      both("fifteen elements", fourteen + ",null]", kReads),
      {"sixteen elements", fourteen + ",null,7]", "invalid length 16, expected fewer elements in array",
       "trailing characters"},
      both("a string", R"("p1")", "invalid type: string \"p1\", expected struct ProjectInfo"),
  });
}

// The parsed value holds one entry for a key, so "Site" is already replaced by "Last" before the
// record is read.
TEST(ProjectInfo, ArgumentRoadKeepsTheLastOfRepeatedKeys) {
  const auto read = codec::read_value<ProjectInfo>(Json::parse(object(R"(,"label":"Last")")));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->label, "Last");
}

// Covers escapes, a negative time, and the difference between an empty list (`rectangle`) and an
// absent one. The second sub-area has neither of its members.
ProjectInfo full_project() {
  ProjectInfo p;
  p.id = "6f1c";
  p.label = "Harbour \"east\"";
  p.address = "码头\tquay";
  p.createTime = -812;
  p.desc = "line\nbreak";
  p.split = true;
  p.length = 500;
  p.width = 400;
  p.isActive = false;
  p.polygon = std::vector<double>{1.5, 2};
  p.rectangle = std::vector<double>{};
  p.lines = std::vector<std::vector<std::vector<double>>>{{{1, 2}, {3.25, -4}}};
  p.subPolygon = std::vector<SubPolygon>{{std::vector<std::string>{"f1", "f2"}, std::vector<std::vector<double>>{{0, 0.1}}},
                                         {std::nullopt, std::nullopt}};
  return p;
}

TEST(ProjectInfo, WrittenForms) {
  const ProjectInfo p = full_project();
  EXPECT_EQ(codec::to_indented(p), codec::testing::golden_text("testdata/project_indented.json", codec::to_indented(p)));
  const auto back = codec::read_text<ProjectInfo>(codec::to_indented(p));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, p);
  // Optional fields that are absent are written as null here, not left out.
  EXPECT_EQ(codec::to_compact(*codec::read_value<ProjectInfo>(Json::parse(object("")))),
            "{" + kRequired +
                R"(,"isActive":null,"path":null,"kmlFileName":null,"rectangle":null,"polygon":null,"lines":null,)"
                R"("subPolygon":null})");
}

}  // namespace
}  // namespace norva
