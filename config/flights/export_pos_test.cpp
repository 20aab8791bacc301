/*
 * Checks the JSON and CSV forms of ExportPOS against exact texts. Each test starts from
 * mark_row(), which has neither AbsAlt nor RltAlt, and changes only the fields it is about, so a
 * changed sample value there means changing the expected texts here.
 */
#include "config/flights/export_pos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "config/codec/codec.h"
#include "config/flights/export_pos_sample_test.h"

namespace norva {
namespace {

using codec::Json;

TEST(ExportPosJson, RltAltIsLeftOutWhenNone) {
  EXPECT_EQ(codec::to_compact(mark_row()),
            R"({"Id":"0001","Camera":3,"Group":"G1","Lat":30.5,"Lon":120.25,"AbsAlt":null,"Pitch":-90.0,)"
            R"("Roll":0.0,"Yaw":12.5,"Q":50,"Date":"2024.05.06","Time":"10.11.12"})");
  ExportPOS with_alt = mark_row();
  with_alt.RltAlt = 50.0;
  // The searched piece covers both rules at once: AbsAlt stays as null, and RltAlt comes right
  // after it when present.
  EXPECT_NE(codec::to_compact(with_alt).find(R"("AbsAlt":null,"RltAlt":50.0,"Pitch")"), std::string::npos);
}

TEST(ExportPosJson, Reading) {
  const auto read = codec::read_value<ExportPOS>(Json::parse(R"({"Camera":1,"Group":"g","Lat":1,"Lon":2,"RltAlt":null})"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->Lat, 1.0);
  EXPECT_EQ(read->RltAlt, std::nullopt);
  // Id is absent here too, but it is optional, so the first failure is Camera.
  EXPECT_EQ(codec::read_value<ExportPOS>(Json::parse(R"({"Group":"g","Lat":1,"Lon":2})")).error(), "missing field `Camera`");
  // In array form values go by position, so an optional field cannot be left out: 12 values fail
  // and 13 pass, with null standing for none.
  EXPECT_EQ(codec::read_value<ExportPOS>(Json::parse(R"([null,1,"g",1,2,null,null,null,null,null,null,null])")).error(),
            "invalid length 12, expected struct ExportPOS with 13 elements");
  EXPECT_TRUE(codec::read_value<ExportPOS>(Json::parse(R"([null,1,"g",1,2,null,null,null,null,null,null,null,null])")).ok());
}

TEST(ExportPosCsv, Texts) {
  ExportPOS no_id = mark_row();
  no_id.Id.reset();
  // The comma and quotes force quoting, and inner quotes are doubled: a,"b" becomes "a,""b""" in
  // the line.
  no_id.Group = "a,\"b\"";
  // A present NaN is written as "NaN", unlike the none AbsAlt of the first row, which leaves its
  // cell empty.
  no_id.AbsAlt = std::numeric_limits<double>::quiet_NaN();
  no_id.Pitch = std::numeric_limits<double>::infinity();
  no_id.Roll = -std::numeric_limits<double>::infinity();
  no_id.Yaw = 1e16;
  const auto text = export_pos_csv_text({mark_row(), no_id});
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text,
            "Id,Camera,Group,Lat,Lon,AbsAlt,Pitch,Roll,Yaw,Q,Date,Time\n"
            "0001,3,G1,30.5,120.25,,-90.0,0.0,12.5,50,2024.05.06,10.11.12\n"
            ",3,\"a,\"\"b\"\"\",30.5,120.25,NaN,inf,-inf,1e16,50,2024.05.06,10.11.12\n");

  ExportPOS with_alt = mark_row();
  with_alt.RltAlt = 50.25;
  const auto thirteen = export_pos_csv_text({with_alt});
  ASSERT_TRUE(thirteen.ok());
  EXPECT_EQ(*thirteen,
            "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Pitch,Roll,Yaw,Q,Date,Time\n"
            "0001,3,G1,30.5,120.25,,50.25,-90.0,0.0,12.5,50,2024.05.06,10.11.12\n");
  // Rows with and without a relative altitude share one column: empty where a row has none.
  EXPECT_EQ(export_pos_csv_text({mark_row(), with_alt}).value(),
            "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Pitch,Roll,Yaw,Q,Date,Time\n"
            "0001,3,G1,30.5,120.25,,,-90.0,0.0,12.5,50,2024.05.06,10.11.12\n"
            "0001,3,G1,30.5,120.25,,50.25,-90.0,0.0,12.5,50,2024.05.06,10.11.12\n");
  // No rows means no header line either.
  EXPECT_EQ(export_pos_csv_text({}).value(), "");
}

}  // namespace
}  // namespace norva
