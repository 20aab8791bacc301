/*
 * Checks how inputStruct turns a CSV table or a key=value text into items, run-wide flags and
 * refusal texts. Table tests go through read_table, which writes the text to a temporary file
 * first; pair tests go through read_pairs, which splits the text as the second constructor
 * expects. Table tests that index items assert an empty error beforehand, because a refused input
 * has no items. One test goes through getInputStruct instead and has to set and then clear the
 * Main fields it reads.
 */
#include "posemill/input_struct.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "posemill/command_line.h"
#include "posemill/test_support.h"

namespace posemill {
namespace {

using testing_support::write_file;

const QString kFile = QStringLiteral("file");
// Spelling matters: a text read with mode "KV" is still parsed, but has_gimbal and has_image_pos
// stay false.
const QString kKv = QStringLiteral("kv");

inputStruct read_table(std::string_view content, const QString& name = "flight_N07.csv") {
  // The directory and its file are deleted on return, so the constructor has to finish reading the
  // file; nothing in the result may read it later.
  QTemporaryDir dir;
  return inputStruct(write_file(dir, name, content), kFile);
}

inputStruct read_pairs(const QString& text, const QString& mode = kKv) {
  // Empty pieces are kept so that the constructor itself has to cope with them: "a=1,,b=2" arrives
  // as three pieces.
  return inputStruct(text.trimmed().split(',', Qt::KeepEmptyParts), mode);
}

// With no X_ columns, Pitch, Roll and Yaw describe the drone, and the gimbal takes the fixed
// attitude pitch -90, roll 0, yaw 0.
TEST(InputStructFile, WithoutGimbalColumnsTheGimbalLooksDown) {
  const inputStruct in = read_table(
      "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Debug\n"
      "4,2,37,22.5,113.9,80,60,90,1.5,-0.5,x\n");
  ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
  ASSERT_EQ(in.image_count, 1u);
  const inputStruct::item& it = in.items[0];
  EXPECT_EQ(it.Id, 4);
  EXPECT_EQ(it.Camera, 2);
  EXPECT_EQ(it.Group, 37);
  EXPECT_DOUBLE_EQ(it.pose.latitude, 22.5);
  EXPECT_DOUBLE_EQ(it.pose.longitude, 113.9);
  EXPECT_EQ(it.pose.abs_height, 80);
  EXPECT_EQ(it.pose.pitch, 1.5f);
  EXPECT_EQ(it.pose.roll, -0.5f);
  EXPECT_EQ(it.pose.yaw, 90);
  EXPECT_EQ(it.gimbal.pitch, -90);
  EXPECT_EQ(it.gimbal.roll, 0);
  EXPECT_EQ(it.gimbal.yaw, 0);
  EXPECT_FALSE(in.has_gimbal);
  EXPECT_FALSE(in.has_image_pos);
  EXPECT_FALSE(in.hasServo());
}

// Once the X_ columns are all there, Pitch and Roll change meaning: X_Pitch 2 and X_Roll 3 go to
// the drone, while Pitch -10 and Roll 0.5 go to the gimbal. Gimbal pitch is shifted by -90, so -10
// becomes -100. Yaw stays with the drone and X_Yaw is the gimbal's.
TEST(InputStructFile, GimbalColumns) {
  const inputStruct in = read_table(
      "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,X_Pitch,X_Roll,X_Yaw,Yaw,Pitch,Roll,Servo,Debug\n"
      "1,1,1,0,0,0,0,2,3,30,10,-10,0.5,40,x\n");
  ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
  const inputStruct::item& it = in.items[0];
  EXPECT_TRUE(in.has_gimbal);
  EXPECT_EQ(it.pose.pitch, 2);
  EXPECT_EQ(it.pose.roll, 3);
  EXPECT_EQ(it.pose.yaw, 10);
  EXPECT_EQ(it.gimbal.pitch, -100);
  EXPECT_EQ(it.gimbal.roll, 0.5f);
  EXPECT_EQ(it.gimbal.yaw, 30);
  EXPECT_TRUE(in.hasServo());
  EXPECT_EQ(it.servo, 40);
}

// X_Pitch and X_Roll are enough to supply the drone's attitude, so Pitch and Roll may be absent
// here. Without X_Yaw the gimbal flag stays false and the gimbal keeps its -90 default.
TEST(InputStructFile, XColumnsWithoutGimbalColumnsStillGiveTheDroneAttitude) {
  const inputStruct in = read_table(
      "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,X_Pitch,X_Roll,Yaw,Debug\n"
      "1,1,1,0,0,0,0,2,3,10,x\n");
  ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
  EXPECT_FALSE(in.has_gimbal);
  EXPECT_EQ(in.items[0].pose.pitch, 2);
  EXPECT_EQ(in.items[0].pose.roll, 3);
  EXPECT_EQ(in.items[0].gimbal.pitch, -90);
}

// Leaving out P_Yaw is no error: the other six P_ columns are disregarded, and both the run's flag
// and the item's flag stay false.
TEST(InputStructFile, GivenPosesNeedAllSevenColumns) {
  const std::string head = "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Pitch,P_Roll";
  const inputStruct all = read_table(head + ",P_Yaw,Debug\n1,1,1,0,0,0,0,0,0,0,22.5,113.5,80,60,-45,1.5,90,x\n");
  ASSERT_TRUE(all.error.isEmpty()) << all.error.toStdString();
  EXPECT_TRUE(all.has_image_pos);
  EXPECT_TRUE(all.items[0].has_image_pos);
  EXPECT_DOUBLE_EQ(all.items[0].img_pose.latitude, 22.5);
  EXPECT_EQ(all.items[0].img_pose.rel_height, 60);
  EXPECT_EQ(all.items[0].img_pose.yaw, 90);

  const inputStruct six = read_table(head + ",Debug\n1,1,1,0,0,0,0,0,0,0,22.5,113.5,80,60,-45,1.5,x\n");
  ASSERT_TRUE(six.error.isEmpty()) << six.error.toStdString();
  EXPECT_FALSE(six.has_image_pos);
  EXPECT_FALSE(six.items[0].has_image_pos);
}

// A header without rows is a valid run of zero images, unlike a file with no content at all, which
// is refused.
TEST(InputStructFile, HeaderOnlyGivesNoItems) {
  const inputStruct in = read_table("Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Debug\n");
  EXPECT_TRUE(in.error.isEmpty());
  EXPECT_EQ(in.image_count, 0u);
}

// The camera cell holds a real number on purpose: text there would read as 0 too, and 0 lies
// outside 1..5, so the whole input would be refused.
TEST(InputStructFile, NonNumericCellsReadAsZero) {
  const inputStruct in = read_table(
      "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Debug\n"
      "x,1,g,north,113.9,high,60,east,1.5,-0.5,x\n");
  ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
  EXPECT_EQ(in.items[0].Id, 0);
  EXPECT_EQ(in.items[0].Group, 0);
  EXPECT_EQ(in.items[0].pose.latitude, 0);
  EXPECT_EQ(in.items[0].pose.abs_height, 0);
  EXPECT_EQ(in.items[0].pose.yaw, 0);
}

// Inputs whose cells would be read out of range, or whose lens has no letter, are refused with
// a reason instead of items.
TEST(InputStructFile, RefusesInputsItCannotRead) {
  const std::string head = "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Debug\n";
  struct Case {
    const char* what;
    std::string content;
    const char* reason;
  };
  // Row numbers in the reasons count data rows from 1 and leave out the header, so the second line
  // below it is row 2. A blank line counts as a row with 0 cells, while the newline that ends the
  // last row adds none. The camera "left" reads as 0 and is then caught by the range check.
  const Case cases[] = {
      {"empty file", "", "empty or cannot be read"},
      {"missing column", "Id,Camera,Group,Lat,Lon,AbsAlt,Yaw,Pitch,Roll,Debug\n1,1,1,0,0,0,0,0,0,x\n",
       "Column RltAlt missing"},
      {"missing Debug", "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll\n1,1,1,0,0,0,0,0,0,0\n",
       "Column Debug missing"},
      {"Debug first", "Debug,Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll\nx,1,1,1,0,0,0,0,0,0,0\n",
       "must not be the first column"},
      {"short row", head + "1,1,1,0,0,0,0,0,0,0,x\n2,1,2,0,0\n", "Input row 2 has 5 cells"},
      {"blank line", head + "1,1,1,0,0,0,0,0,0,0,x\n\n", "Input row 2 has 0 cells"},
      {"camera 0", head + "1,0,1,0,0,0,0,0,0,0,x\n", "Camera 0 in input row 1"},
      {"camera 6", head + "1,6,1,0,0,0,0,0,0,0,x\n", "Camera 6 in input row 1"},
      {"camera missing a number", head + "1,left,1,0,0,0,0,0,0,0,x\n", "Camera 0 in input row 1"},
      {"gimbal column missing", "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,X_Pitch,X_Roll,Yaw,Pitch,Debug\n"
       "1,1,1,0,0,0,0,0,0,0,0,x\n", "Column Roll missing"},
  };
  for (const Case& c : cases) {
    const inputStruct in = read_table(c.content);
    // Matching a fragment leaves the rest of the wording free, and EXPECT lets the remaining cases
    // run after one fails; c.what tells which case it was.
    EXPECT_TRUE(in.error.contains(c.reason)) << c.what << ": " << in.error.toStdString();
    EXPECT_EQ(in.image_count, 0u) << c.what;
    EXPECT_TRUE(in.items.empty()) << c.what;
  }
}

// The row stops at Roll, so its Q and Debug cells are both absent, and it is still accepted.
TEST(InputStructFile, RowsNeedOnlyReachTheCut) {
  // Debug at position 11: rows need the read columns and the ten cells kept before the cut.
  const inputStruct in = read_table(
      "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Q,Debug\n"
      "1,1,1,0,0,0,0,0,0,0\n");
  EXPECT_TRUE(in.error.isEmpty()) << in.error.toStdString();
}

TEST(InputStructKv, CommandLineTextIsTrimmedAndSplitOnCommas) {
  // These fields are static and outlive the test, so they are cleared at the end. The checks in
  // between are EXPECT, not ASSERT, so a failed one still reaches the clearing.
  Main::mode = kKv;
  Main::posFileName = " Camera=2,,Lat=22.5\t";
  const inputStruct in = getInputStruct();
  // QMap returns its keys sorted, so this order does not depend on the text. Without trimming, the
  // leading blank would become part of the first key and the tab part of the last value.
  EXPECT_EQ(in.kv.keys(), (QStringList{"Camera", "Lat"}));
  EXPECT_EQ(in.kv.value("Lat"), "22.5");
  Main::mode.clear();
  Main::posFileName.clear();
}

TEST(InputStructKv, PairsWithoutGimbalKeys) {
  const inputStruct in = read_pairs("Camera=2,Group=7,Lat=22.5,Lon=113.9,AbsAlt=80,RltAlt=60,Pitch=1.5,Roll=-0.5,Yaw=90");
  ASSERT_EQ(in.image_count, 1u);
  const inputStruct::item& it = in.items[0];
  EXPECT_EQ(it.Camera, 2);
  EXPECT_EQ(it.Group, 7);
  // An integer key that is not given leaves -1, whereas an unreadable number in a table cell gives
  // 0.
  EXPECT_EQ(it.Id, -1);
  EXPECT_DOUBLE_EQ(it.pose.latitude, 22.5);
  EXPECT_EQ(it.pose.rel_height, 60);
  EXPECT_EQ(it.pose.pitch, 1.5f);
  EXPECT_EQ(it.pose.yaw, 90);
  EXPECT_EQ(it.gimbal.pitch, -90);
  EXPECT_FALSE(in.has_gimbal);
}

// Empty parts around "=" do not count. Lat==22.5 leaves two parts and is kept; Lon=1=2 leaves
// three and AbsAlt= leaves one, so both are dropped. Of a repeated key the later value stays, here
// Yaw 20.
TEST(InputStructKv, PiecesThatAreNotOneKeyAndOneValueAreDropped) {
  const inputStruct in = read_pairs("Lat==22.5,Lon=1=2,AbsAlt=,,Yaw=10,Yaw=20,Roll=5\"");
  EXPECT_EQ(in.kv.value("Lat"), "22.5");
  EXPECT_FALSE(in.kv.contains("Lon"));
  EXPECT_FALSE(in.kv.contains("AbsAlt"));
  EXPECT_EQ(in.kv.value("Yaw"), "20");
  EXPECT_EQ(in.items[0].pose.latitude, 22.5);
  EXPECT_EQ(in.items[0].pose.yaw, 20);
  EXPECT_EQ(in.items[0].pose.roll, 0);  // 5" is not a number
  // A missing Camera does not stop the item from being filled; main checks the lens against the
  // rig before it computes a pose.
  EXPECT_EQ(in.items[0].Camera, -1);
}

// In kv mode X_Yaw alone switches the gimbal on. The drone's pitch is then 0 because X_Pitch is
// missing. In the full text Pitch -20 becomes gimbal pitch -110 by the same -90 shift as in a
// table.
TEST(InputStructKv, GimbalKeys) {
  const inputStruct yaw_only = read_pairs("X_Yaw=30,Yaw=10");
  EXPECT_TRUE(yaw_only.has_gimbal);
  EXPECT_EQ(yaw_only.items[0].pose.pitch, 0);
  EXPECT_EQ(yaw_only.items[0].pose.yaw, 10);
  EXPECT_EQ(yaw_only.items[0].gimbal.pitch, -90);
  EXPECT_EQ(yaw_only.items[0].gimbal.yaw, 30);

  const inputStruct full = read_pairs("X_Pitch=1,X_Roll=2,X_Yaw=30,Yaw=10,Pitch=-20,Roll=3,Servo=40");
  EXPECT_EQ(full.items[0].pose.pitch, 1);
  EXPECT_EQ(full.items[0].pose.roll, 2);
  EXPECT_EQ(full.items[0].gimbal.pitch, -110);
  EXPECT_EQ(full.items[0].gimbal.roll, 3);
  EXPECT_TRUE(full.hasServo());
  EXPECT_EQ(full.items[0].servo, 40);
}

// All seven P_ keys and X_Yaw are present, yet neither flag is set, so Pitch 5 is taken as the
// drone's pitch. hasServo does not depend on this spelling.
TEST(InputStructKv, OtherModeSpellingsReadPairsButSetNoFlags) {
  const inputStruct in = read_pairs(
      "X_Yaw=30,Pitch=5,P_Lat=1,P_Lon=2,P_AbsAlt=3,P_RltAlt=4,P_Pitch=5,P_Roll=6,P_Yaw=7,Servo=3", "KV");
  EXPECT_FALSE(in.has_gimbal);
  EXPECT_FALSE(in.has_image_pos);
  EXPECT_EQ(in.items[0].pose.pitch, 5);
  EXPECT_EQ(in.items[0].gimbal.pitch, -90);
  EXPECT_TRUE(in.hasServo());
}

// The flag is set on the run and on the item; main looks at the run's flag to decide whether
// img_pose is copied straight to the result.
TEST(InputStructKv, GivenPose) {
  const inputStruct in = read_pairs("P_Lat=1.5,P_Lon=2.5,P_AbsAlt=3,P_RltAlt=4,P_Pitch=5,P_Roll=6,P_Yaw=7");
  EXPECT_TRUE(in.has_image_pos);
  EXPECT_TRUE(in.items[0].has_image_pos);
  EXPECT_DOUBLE_EQ(in.items[0].img_pose.longitude, 2.5);
  EXPECT_EQ(in.items[0].img_pose.roll, 6);
}

}  // namespace
}  // namespace posemill
