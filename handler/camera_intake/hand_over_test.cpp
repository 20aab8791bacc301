/*
 * Checks, on names and lists alone without any disk, which names count as flight files and how the
 * list is ordered.
 */
#include "handler/camera_intake/hand_over.h"

#include <gtest/gtest.h>

namespace norva::handler::camera_intake {
namespace {

// 4294967295 is the largest 32-bit value and is taken; one more overflows and gives nothing.
TEST(FlightNumber, Table) {
  struct Case {
    std::string name;
    std::optional<std::uint32_t> number;
  } cases[] = {
      {"12.txt", 12},     {"007.txt", 7},          {"+5.txt", 5},        {"notes.txt", {}},
      {"12.txt.bak", {}}, {"12.TXT", {}},          {"12", {}},           {".txt", {}},
      {"-1.txt", {}},     {"4294967295.txt", 4294967295u}, {"4294967296.txt", {}}, {"1 2.txt", {}},
      {"3.txt.txt", {}},  // the stem 3.txt is no number
  };
  for (const auto& c : cases) EXPECT_EQ(flight_number(c.name), c.number) << c.name;
}

TEST(FlightFileList, DescendingWithOneSeparator) {
  // 7.txt and 007.txt both give 7, so the path of 7 appears twice: duplicates are kept.
  EXPECT_EQ(flight_file_list("/media/GPS/", {"3.txt", "12.txt", "notes.txt", "7.txt", "007.txt", "DCIM"}),
            (std::vector<std::string>{"/media/GPS/12.txt", "/media/GPS/7.txt", "/media/GPS/7.txt", "/media/GPS/3.txt"}));
  EXPECT_TRUE(flight_file_list("/media/GPS/", {}).empty());
}

}  // namespace
}  // namespace norva::handler::camera_intake
