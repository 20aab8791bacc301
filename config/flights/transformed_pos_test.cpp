/*
 * Checks the row conversions and the CSV texts built from them. Each case in the table changes a
 * fresh copy of one complete raw photo row, then checks both converted rows, so a case states just
 * its difference. The text test compares whole outputs, which fixes column order, quoting and
 * number format together.
 */
#include "config/flights/transformed_pos.h"

#include <gtest/gtest.h>

#include <cmath>

namespace norva {
namespace {

// Sets the raw pose values but no processed value and no deviation; the cases add those
// themselves.
FilterPos photo() {
  FilterPos row;
  row.file_name = "DSC0001.JPG";
  row.camera = 3;
  row.lat = 22.1;
  row.lon = 113.9;
  row.abs_alt = 120;
  row.rlt_alt = 80;
  row.pitch = -45;
  row.roll = 1.5;
  row.yaw = 90;
  row.q = 50;
  row.date = "2024.5.6";
  row.time = "14.3.59";
  return row;
}

TEST(TransformedPos, RowChoices) {
  struct Case {
    const char* what;
    void (*change)(FilterPos&);
    void (*check)(const CsvInfo&, const CCInfo&);
  };
  const Case cases[] = {
      {"processed value wins", [](FilterPos& r) { r.p_lat = 22.2; r.p_roll = 2.5; },
       [](const CsvInfo& c, const CCInfo& cc) {
         EXPECT_EQ(c.Latitude, 22.2);
         EXPECT_EQ(cc.Latitude, 22.2);
         EXPECT_EQ(c.Roll, 2.5);
         EXPECT_EQ(cc.Roll, -2.5);
       }},
      {"neither value gives 0 and roll -0.0", [](FilterPos& r) { r.lat.reset(); r.roll.reset(); },
       [](const CsvInfo& c, const CCInfo& cc) {
         EXPECT_EQ(c.Latitude, 0.0);
         // -0.0 compares equal to 0.0, so this line cannot see the sign; the signbit check below
         // does.
         EXPECT_EQ(cc.Roll, 0.0);
         EXPECT_TRUE(std::signbit(cc.Roll));
       }},
      {"horizontal deviation of both", [](FilterPos& r) { r.std_lat = 0.03; r.std_lon = 0.04; },
       [](const CsvInfo& c, const CCInfo&) {
         ASSERT_TRUE(c.StdHorizon);
         // Repeats the production expression so that exact comparison of doubles holds; a literal
         // 0.05 might differ in the last bit.
         EXPECT_EQ(*c.StdHorizon, std::sqrt(0.03 * 0.03 + 0.04 * 0.04));
       }},
      {"one deviation alone gives none", [](FilterPos& r) { r.std_lat = 0.03; r.std_hgt = 0.1; },
       [](const CsvInfo& c, const CCInfo&) {
         EXPECT_FALSE(c.StdHorizon);
         EXPECT_EQ(c.StdHeight, 0.1);
       }},
      {"no date, time or q", [](FilterPos& r) { r.date.reset(); r.time.reset(); r.q.reset(); },
       [](const CsvInfo& c, const CCInfo&) {
         EXPECT_EQ(c.Date, "1970.1.1");
         EXPECT_EQ(c.Time, "0.0.0");
         EXPECT_EQ(c.Q, 0u);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    FilterPos row = photo();
    test.change(row);
    test.check(csv_info_from(row), cc_info_from(row));
  }
}

TEST(TransformedPos, CsvText) {
  FilterPos row = photo();
  // The comma forces the name into quotes; unquoted it would split into two cells.
  row.file_name = "a,b.JPG";
  row.std_lat = 0.03;
  row.std_lon = 0.04;
  // No height deviation was set, hence the empty cell between 0.05 and 50.
  EXPECT_EQ(csv_info_text({csv_info_from(row)}),
            "Name,Camera,Latitude,Longitude,AbsAlt,RltAlt,Pitch,Roll,Yaw,StdHorizon,StdHeight,Q,Date,Time\n"
            "\"a,b.JPG\",3,22.1,113.9,120.0,80.0,-45.0,1.5,90.0,0.05,,50,2024.5.6,14.3.59\n");
  // With no name the line starts with a comma, which keeps the other seven cells in place.
  row.file_name.reset();
  EXPECT_EQ(cc_info_text({cc_info_from(row)}),
            "Name,Longitude,Latitude,AbsAlt,RltAlt,Pitch,Roll,Yaw\n"
            ",113.9,22.1,120.0,80.0,-45.0,-1.5,90.0\n");
  EXPECT_EQ(csv_info_text({}), "");
  EXPECT_EQ(cc_info_text({}), "");
}

}  // namespace
}  // namespace norva
