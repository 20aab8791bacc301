/*
 * Runs calculator output text through the CSV record reader and applies the result to a photo row.
 * The starting row already holds computed values, so the tests can tell a replaced field from a
 * cleared one and from one left alone.
 */
#include "config/image_position/calculator_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norva {
namespace {

// The calculator's key/value output read as the conversion reads it: failed rows left out.
std::vector<ExactPosRecord> read_answer(std::string_view output) {
  csv::CsvReader reader(output);
  csv::CsvRecordReader<ExactPosRecord> rows(reader, exact_pos_record_csv());
  std::vector<ExactPosRecord> answer;
  while (auto row = rows.next()) {
    if (row->ok()) answer.push_back(row->value());
  }
  return answer;
}

FilterPos photo_row() {
  FilterPos row;
  row.group_name = "00001";
  row.lat = 30.0;
  row.p_lat = 1.0;
  row.p_yaw = 9.0;
  return row;
}

TEST(CalculatorAnswer, FillsTheComputedFields) {
  FilterPos row = photo_row();
  // The columns are in another order than the record's members and the lines end in CRLF; cells
  // must still land by column name.
  apply_calculator_answer(read_answer("P_Roll_CC,P_Yaw,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Pitch,P_Roll\r\n"
                                      "-1.5,270.25,30.1,120.2,150.5,50.25,-45.0,1.5\r\n"),
                          row);
  EXPECT_EQ(row.p_lat, 30.1);
  EXPECT_EQ(row.p_lon, 120.2);
  EXPECT_EQ(row.p_abs_alt, 150.5);
  EXPECT_EQ(row.p_rlt_alt, 50.25);
  EXPECT_EQ(row.p_pitch, -45.0);
  EXPECT_EQ(row.p_roll, 1.5);
  EXPECT_EQ(row.p_roll_cc, -1.5);
  EXPECT_EQ(row.p_yaw, 270.25);
  EXPECT_EQ(row.lat, 30.0);  // the other fields stay
}

TEST(CalculatorAnswer, EmptyCellsAndSecondLines) {
  FilterPos row = photo_row();
  // The second line holds 4.0 for P_Yaw, yet it must not fill the gap left by the first.
  apply_calculator_answer(read_answer("P_Lat,P_Yaw\n2.0,\n3.0,4.0\n"), row);
  EXPECT_EQ(row.p_lat, 2.0);
  EXPECT_EQ(row.p_yaw, std::nullopt);  // an empty cell clears the field
}

TEST(CalculatorAnswer, NoUsableRowKeepsTheRow) {
  // No text, a header alone, and a row dropped because abc is no number: each gives an empty
  // answer.
  for (const char* output : {"", "P_Lat,P_Yaw\n", "P_Lat,P_Yaw\nabc,1\n"}) {
    FilterPos row = photo_row();
    apply_calculator_answer(read_answer(output), row);
    EXPECT_EQ(row, photo_row()) << output;
  }
}

}  // namespace
}  // namespace norva
