// Table tests of a record's two reading roads: the same JSON read as a parsed argument value and as
// stored text, each with its expected outcome.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/codec/codec.h"

namespace norva::codec::testing {

inline constexpr const char* kReads = "";  // the road reads the record

struct RoadCase {
  const char* what;
  std::string json;
  std::string value_road;  // kReads, or the failure text
  std::string text_road;   // kReads, or the failure text before " at line L column C"
};

// Same outcome on both roads.
inline RoadCase both(const char* what, std::string json, std::string outcome) {
  return RoadCase{what, json, outcome, outcome};
}

// The golden file's text; with NORVA_UPDATE_GOLDEN set, `actual` is written to it first (to review
// and commit).
inline std::string golden_text(const std::filesystem::path& file, const std::string& actual) {
  if (std::getenv("NORVA_UPDATE_GOLDEN") != nullptr) std::ofstream(file, std::ios::binary) << actual;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

template <class T>
void check_roads(const std::vector<RoadCase>& cases) {
  for (const RoadCase& test : cases) {
    SCOPED_TRACE(std::string(test.what) + ": " + test.json);
    const auto parsed = Json::parse(test.json, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    const Result<T> by_value = read_value<T>(parsed);
    if (test.value_road.empty()) {
      EXPECT_TRUE(by_value.ok()) << by_value.error();
    } else {
      EXPECT_EQ(by_value.ok() ? "(read)" : by_value.error(), test.value_road);
    }
    const Result<T> by_text = read_text<T>(test.json);
    if (test.text_road.empty()) {
      EXPECT_TRUE(by_text.ok()) << by_text.error();
    } else {
      const std::string error = by_text.ok() ? "(read)" : by_text.error();
      EXPECT_EQ(error.substr(0, error.find(" at line ")), test.text_road) << error;
      EXPECT_NE(error.find(" at line "), std::string::npos) << error;
    }
  }
}

}  // namespace norva::codec::testing
