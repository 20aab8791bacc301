/*
 * Checks name cleaning and the extension test against two tables of inputs and expected results.
 * The loops use EXPECT, so one mismatch does not hide later ones.
 */
#include "handler/wayline/kml_entry_name.h"

#include <gtest/gtest.h>

namespace norva::handler::wayline {
namespace {

using Parts = std::vector<std::string>;

TEST(KmlEntryName, CleaningKeepsOnlyOrdinaryComponents) {
  struct Case {
    std::string name;
    Parts want;
  };
  // The NUL case passes its length because a plain literal would end at the NUL: 5 characters, the
  // NUL and 8 more make 14.
  const Case cases[] = {
      {"wpmz/template.kml", {"wpmz", "template.kml"}},
      {"../x.kml", {"x.kml"}},
      {"/abs/x.kml", {"abs", "x.kml"}},
      {"C:\\dir\\..\\..\\x.kml", {"dir", "x.kml"}},
      {"a/./b//c.kml", {"a", "b", "c.kml"}},
      {std::string("a.kml\0/../../x", 14), {"a.kml"}},
      {"../..", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_entry_name(c.name), c.want) << c.name;
}

TEST(KmlEntryName, OnlyALowerCaseKmlExtensionCounts) {
  struct Case {
    Parts name;
    bool kml;
  };
  // In "x..kml" the last dot is at index 2 and leaves "kml"; in ".kml" the only dot is at index 0,
  // so it has no extension.
  const Case cases[] = {
      {{"doc.kml"}, true},       {{"wpmz", "template.kml"}, true}, {{"doc.KML"}, false}, {{".kml"}, false},
      {{"a.kml.txt"}, false},    {{"kml"}, false},                 {{}, false},          {{"x..kml"}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(has_kml_extension(c.name), c.kml) << testing::PrintToString(c.name);
}

}  // namespace
}  // namespace norva::handler::wayline
