/*
 * Pins down which names count as flight folders, the key taken from a name, and the order built
 * from those keys.
 */
#include "handler/camera_disks/flight_folders.h"

#include <gtest/gtest.h>

namespace norva::handler::camera_disks {
namespace {

TEST(FlightFolders, NamesThatCount) {
  struct Case {
    std::string name;
    bool directory;
    bool flight;
  } cases[] = {{"100NORVA", true, true}, {"100NORVA", false, false}, {"99", true, true},   {"007", true, true},
               {"TAVEN3", true, true},   {"aTOLKb", true, true},     {"MISC", true, false}, {"100norva", true, false},
               {"12a", true, false},     {"", true, false},          {"١٢", true, true}};  // Arabic-Indic digits
  for (const auto& c : cases) {
    EXPECT_EQ(is_flight_folder_name(c.name, c.directory), c.flight) << c.name;
  }
}

TEST(FlightFolders, NaturalNumberKeyIsTheFirstDigitRunAsWritten) {
  EXPECT_EQ(natural_number_key("100NORVA"), "100");
  // The zeros matter for the order: as text, "007" is lower than "7" and would go after it.
  EXPECT_EQ(natural_number_key("A007B12"), "007");
  EXPECT_EQ(natural_number_key("NORVA"), std::nullopt);
}

TEST(FlightFolders, Order) {
  struct Case {
    std::vector<std::string> listed;
    std::vector<std::string> sorted;
  } cases[] = {
      {{"100NORVA", "101NORVA", "99"}, {"99", "101NORVA", "100NORVA"}},  // key text, highest first
      {{"12", "7"}, {"7", "12"}},
      {{"NORVA", "3", "TOLK"}, {"3", "NORVA", "TOLK"}},     // no digits: last, in listing order
      {{"5A", "005", "5B"}, {"5A", "5B", "005"}},           // equal keys keep listing order
  };
  // In the last case the keys are "5", "005" and "5"; "5" is greater than "0" at the first byte,
  // so "005" goes last although the numbers are equal.
  for (const auto& c : cases) {
    auto names = c.listed;
    sort_flight_folders(names);
    EXPECT_EQ(names, c.sorted);
  }
  EXPECT_TRUE(flight_folder_order("9", "10"));
  EXPECT_FALSE(flight_folder_order("10", "9"));
  // With equal keys neither name goes before the other, as a strict ordering for sorting requires.
  EXPECT_FALSE(flight_folder_order("5A", "5B"));
}

}  // namespace
}  // namespace norva::handler::camera_disks
