/*
 * Runs tables and key=value input through inputStruct and compares the text that append writes.
 * table puts the content in a temporary file and lets inputStruct read it; output_of collects the
 * output through another temporary file. Simple cases compare the whole text, while quoted and
 * large tables are parsed back with parse_csv. The poses are handed in ready-made, so no pose
 * calculation takes part.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "posemill/csv_reader.h"
#include "posemill/input_struct.h"
#include "posemill/test_support.h"

namespace posemill {
namespace {

using testing_support::write_file;

// The stream position after append is the number of bytes written, which sizes the string before
// rewinding. tmpfile deletes its file on fclose.
std::string output_of(const inputStruct& in, const std::vector<PosCal::Pose>& poses, bool given) {
  std::FILE* out = std::tmpfile();
  in.append(out, poses, given);
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  const std::size_t n = std::fread(text.data(), 1, text.size(), out);
  std::fclose(out);
  text.resize(n);
  return text;
}

// The folder vanishes when this returns, so inputStruct must have taken in what the tests need by
// then. The N07 in the default name is where the 007 in the expected image names comes from.
inputStruct table(std::string_view content, const char* name = "flight_N07.csv") {
  QTemporaryDir dir;
  return inputStruct(write_file(dir, name, content), QStringLiteral("file"));
}

// Values with exact binary forms, so the 16 and 6 printed decimals hold no rounding noise.
const PosCal::Pose kPose{22.5, 113.25, 80, 60, -45, 1.5, 90};

TEST(ResultOutput, KvModeWritesHeaderAndOneLine) {
  const inputStruct in(QStringList{"Camera=2"}, QStringLiteral("kv"));
  EXPECT_EQ(output_of(in, {kPose}, false),
            "P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw\n"
            "22.5000000000000000,113.2500000000000000,80.000000,60.000000,-1.500000,1.500000,-45.000000,90.000000\n");
  // The given flag changes nothing in kv mode.
  EXPECT_EQ(output_of(in, {kPose}, true), output_of(in, {kPose}, false));
}

TEST(ResultOutput, FileModeCutsOneCellBeforeDebug) {
  const inputStruct in = table(
      "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Q,Debug,After\n"
      "4,2,37,22.4,113.2,81,61,90,0,0,q,dbg,z\n");
  ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
  // Q, the cell before Debug, is missing from the output along with Debug and After. Camera 2,
  // flight 7 and group 37 make Y_007_00037.JPG.
  EXPECT_EQ(output_of(in, {kPose}, false),
            "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,"
            "FileName,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw\n"
            "4,2,37,22.4,113.2,81,61,90,0,0,Y_007_00037.JPG,"
            "22.5000000000000000,113.2500000000000000,80.000000,60.000000,-1.500000,1.500000,-45.000000,90.000000\n");
}

TEST(ResultOutput, HeaderOnlyAndDebugAtPositionOne) {
  const inputStruct header_only = table("Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Q,Debug\n");
  EXPECT_EQ(output_of(header_only, {}, false),
            "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,"
            "FileName,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw\n");

  // Debug at position 1 keeps 1 - 1 = 0 cells, so each line starts with the appended columns,
  // although the values for them were read from behind Debug.
  const inputStruct debug_second = table(
      "Q,Debug,Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll\n"
      "q,d,1,5,2,0,0,0,0,0,0,0\n");
  ASSERT_TRUE(debug_second.error.isEmpty()) << debug_second.error.toStdString();
  const std::string text = output_of(debug_second, {kPose}, false);
  EXPECT_EQ(text.substr(0, text.find('\n')), "FileName,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw");
  // Sixteen characters cover the 15 of the image name and the comma after it.
  EXPECT_EQ(text.substr(text.find('\n') + 1, 16), "Z_007_00002.JPG,");
}

TEST(ResultOutput, GivenPosesAppendFileNameAndNegatedRoll) {
  const inputStruct in = table(
      "Id,Camera,Group,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Pitch,P_Roll,P_Yaw,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,X,Debug\n"
      "1,3,9,1,2,3,4,5,6,7,0,0,0,0,0,0,0,x,d\n");
  ASSERT_TRUE(in.has_image_pos);
  // The P_ columns already stand in the kept cells, so only the name and the roll of 6 negated are
  // added; X is dropped as the cell before Debug.
  EXPECT_EQ(output_of(in, {in.items[0].img_pose}, true),
            "Id,Camera,Group,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Pitch,P_Roll,P_Yaw,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,"
            "FileName,P_Roll_CC\n"
            "1,3,9,1,2,3,4,5,6,7,0,0,0,0,0,0,0,X_007_00009.JPG,-6.000000\n");
}

// A cell holding a separator or a quote goes out quoted, so every line keeps the header's count.
TEST(ResultOutput, CellsWithSeparatorOrQuoteStayOneCell) {
  const inputStruct in = table(
      "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Date,Q,Debug\n"
      "1,1,1,0,0,0,0,0,0,0,\"2024,05,01\",q,d\n"
      "2,1,2,0,0,0,0,0,0,0,\"say \"\"x\"\"\",q,d\n");
  ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
  const CsvTable back = parse_csv(output_of(in, {kPose, kPose}, false));
  ASSERT_EQ(back.rowCount(), 3u);
  // An unquoted date would split into three cells and make its row longer than the header.
  for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(back.row(r).size(), back.row(0).size());
  // Cell 10 is Date, the last one kept, since Q before Debug is cut.
  EXPECT_EQ(back.row(1)[10], "2024,05,01");
  EXPECT_EQ(back.row(2)[10], "say \"x\"");
}

TEST(ResultOutput, LargeTablesAreWrittenWhole) {
  std::string content = "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Q,Debug\n";
  // Each output row takes over 100 bytes, so 30000 rows exceed 3 MB and pass the 1 MiB flush limit
  // several times.
  const int rows = 30000;
  for (int i = 0; i < rows; ++i) content += std::to_string(i) + ",1," + std::to_string(i) + ",1,2,3,4,5,6,7,q,d\n";
  const inputStruct in = table(content);
  ASSERT_EQ(in.image_count, static_cast<std::uint32_t>(rows));
  const std::vector<PosCal::Pose> poses(rows, kPose);
  const CsvTable back = parse_csv(output_of(in, poses, false));
  ASSERT_EQ(back.rowCount(), static_cast<std::size_t>(rows + 1));
  // Row 0 is the header, so row 30000 is the last one, with group 29999. Ten cells are kept, which
  // puts the image name at index 10.
  EXPECT_EQ(back.row(rows)[10], "Q_007_29999.JPG");
}

}  // namespace
}  // namespace posemill
