/*
 * Pins the JSON form of four small flight records through the shared codec. The read tests parse
 * an object or a plain array and compare the values or the exact error text; the write tests
 * compare compact text. Output is expected in field-list order with absent optionals as null, so
 * reordering a field list or leaving out empty values breaks them.
 */
#include <gtest/gtest.h>

#include "config/codec/codec.h"
#include "config/flights/copy_progress.h"
#include "config/flights/drives.h"
#include "config/flights/flight_path.h"
#include "config/flights/mrk_flights.h"

namespace norva {
namespace {

using codec::Json;

TEST(FlightPath, Forms) {
  // The first element is keyed and carries an extra id, which reading ignores; the second is a
  // bare array whose values are taken in field order: camera, disk, len, size, path.
  const auto read = codec::read_value<std::vector<FlightPath>>(Json::parse(
      R"([{"camera":7,"disk":"/media/GPS","len":0,"size":1024,"path":"/media/GPS/POS_001.txt","id":"x"},
          [3,"/media/Down/DCIM",120,5000000000,"/media/Down/DCIM/001"]])"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ((*read)[0].camera, 7u);
  // 5000000000 is above the 32-bit maximum of 4294967295, so the size has to stay 64 bits wide.
  EXPECT_EQ((*read)[1].size, 5000000000u);
  EXPECT_EQ(codec::to_compact((*read)[1]),
            R"({"camera":3,"disk":"/media/Down/DCIM","len":120,"size":5000000000,"path":"/media/Down/DCIM/001"})");
  // Four values for five fields fail the whole record; the missing path is not defaulted.
  EXPECT_EQ(codec::read_value<FlightPath>(Json::parse(R"([3,"d",1,2])")).error(),
            "invalid length 4, expected struct FlightPath with 5 elements");
  EXPECT_EQ(codec::read_value<FlightPath>(Json::parse(R"({"camera":3,"disk":"d","len":1,"size":-1,"path":""})")).error(),
            "invalid value: integer `-1`, expected u64");
}

TEST(MrkFlights, LabelIsRequiredAndOtherKeysAreDropped) {
  EXPECT_EQ(codec::read_value<MrkFlights>(Json::parse(R"({"path":"/out","src":"/pos.txt"})")).error(),
            "missing field `label`");
  const auto read = codec::read_value<MrkFlights>(Json::parse(R"({"path":"/out","label":"05.06_F001","id":9,"src":"/p"})"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, (MrkFlights{"/out", "05.06_F001", "/p"}));
  EXPECT_EQ(codec::read_value<MrkFlights>(Json::parse(R"(["/out","l"])")).error(),
            "invalid length 2, expected struct MrkFlights with 3 elements");
}

TEST(CopyProgress, Notices) {
  CopyProgress running;
  // The shift drops what is below one MiB: 5242881 >> 20 is 5.
  running.copied_bytes = ((5ull << 20) + 1) >> 20;
  running.total_bytes = 10ull << 20;
  running.timestamp = 1500;
  EXPECT_EQ(codec::to_compact(running),
            R"({"progress_type":0,"copied_bytes":5,"total_bytes":10485760,"timestamp":1500,"progress_state":0,"tab":0})");
  CopyProgress interrupted;
  interrupted.progress_state = ProgressState::Interrupted;
  EXPECT_EQ(codec::to_compact(interrupted),
            R"({"progress_type":0,"copied_bytes":null,"total_bytes":null,"timestamp":null,"progress_state":1,"tab":0})");
  CopyProgress deleted{ProgressType::Delete, std::nullopt, std::nullopt, std::nullopt, ProgressState::Finished,
                       TabModuleType::Local};
  EXPECT_EQ(codec::to_compact(deleted),
            R"({"progress_type":1,"copied_bytes":null,"total_bytes":null,"timestamp":null,"progress_state":2,"tab":1})");
  // 2^70 does not fit in 64 bits, so this holds the writer to exact 128-bit digits.
  deleted.timestamp = static_cast<codec::uint128>(1) << 70;
  EXPECT_NE(codec::to_compact(deleted).find(R"("timestamp":1180591620717411303424,)"), std::string::npos);
}

TEST(Drives, ListingWithoutFlightFolders) {
  Drives disk;
  disk.camera = 0;
  disk.folders = {"DCIM", "SYSTEM"};
  disk.files = {"POS_001.txt"};
  disk.drive = "/media/GPS/";
  disk.name = "GPS";
  // 32000000000 does not fit in 32 bits; dividing first gives 31250000, which the cast keeps
  // whole.
  disk.total = static_cast<std::uint32_t>(32000000000ull / 1024);
  disk.free = 1024;
  EXPECT_EQ(codec::to_compact(disk),
            R"({"camera":0,"folders":["DCIM","SYSTEM"],"files":["POS_001.txt"],"drive":"/media/GPS/","name":"GPS",)"
            R"("total":31250000,"free":1024,"flight_folders":null,"flight_files":null})");
  // A present but empty list is written as [], distinct from the null of an absent one.
  disk.flight_folders = std::vector<std::string>{};
  EXPECT_NE(codec::to_compact(disk).find(R"("flight_folders":[],)"), std::string::npos);
}

}  // namespace
}  // namespace norva
