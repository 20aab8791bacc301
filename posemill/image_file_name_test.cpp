/*
 * Checks how the flight number is taken from a path and how it is combined with lens and group
 * into an image name.
 */
#include "posemill/image_file_name.h"

#include <gtest/gtest.h>

namespace posemill {
namespace {

TEST(ImageFileName, FlightNumberFromThePosFileName) {
  struct Case {
    const char* path;
    int flight;
  };
  // "POS_12.part.csv" shows that the base name ends at the first dot, and "/a_3/b/POS_4.csv" that
  // folder names play no part.
  const Case cases[] = {
      {"/data/flight_N07.csv", 7},  {"/data/12.csv", 12},       {"/data/A12.csv", 12},
      {"/data/AB12.csv", 0},        {"/data/flight_.csv", 0},   {"/data/POS_12.part.csv", 12},
      {"/a_3/b/POS_4.csv", 4},      {"/data/POS_x.csv", 0},     {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(flight_number(c.path), c.flight) << c.path;
}

TEST(ImageFileName, LetterFlightAndGroup) {
  EXPECT_EQ(image_file_name("/data/flight_N07.csv", 2, 37), "Y_007_00037.JPG");
  EXPECT_EQ(image_file_name("/data/flight_N07.csv", 1, 1), "Q_007_00001.JPG");
  // The widths are minimums: longer numbers are written in full.
  EXPECT_EQ(image_file_name("/data/flight_N07.csv", 3, 123456), "X_007_123456.JPG");
  EXPECT_EQ(image_file_name("/data/flight_1234.csv", 5, 2), "Z_1234_00002.JPG");
  // The minus sign counts towards the width of five, giving -0003.
  EXPECT_EQ(image_file_name("/data/flight_7.csv", 4, -3), "H_007_-0003.JPG");
  EXPECT_TRUE(image_file_name("/data/flight_7.csv", 0, 1).isEmpty());
  EXPECT_TRUE(image_file_name("/data/flight_7.csv", 6, 1).isEmpty());
}

}  // namespace
}  // namespace posemill
