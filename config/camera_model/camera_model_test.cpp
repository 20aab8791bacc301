/*
 * Pins how camera models turn into text and back. Free text goes through the forgiving parser,
 * which trims, upper-cases and drops spaces and hyphens, while CSV cells and JSON take the compact
 * name as it stands. The round-trip tests walk the whole model list, so a new model is covered
 * without a new case, but the fixed counts and the first and last names must be updated when the
 * list changes.
 */
#include "config/camera_model/camera_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/camera_model/camera_model_codec.h"
#include "config/camera_model/camera_model_csv.h"
#include "config/codec/codec.h"

namespace norva {
namespace {

TEST(CameraModel, ParseTable) {
  struct Case {
    const char* text;
    std::optional<CameraModel> model;
  };
  // Each text is normalised before the lookup: "NORVA N612 PRO V2.1" loses its spaces, and its dot
  // becomes "_", giving NORVAN612PROV2_1. White space of many kinds is trimmed at the ends, but
  // inside the text only the plain space is dropped. Invalid UTF-8 and letters without an ASCII
  // capital fail outright.
  const Case cases[] = {
      {"NORVA N612 PRO V2.1", CameraModel::NORVAN612PROV2_1},
      {"NORVA 8420X Port", CameraModel::NORVA8420XPORT},
      {" norva k880-pro ", CameraModel::NORVAK880PRO},
      {"NORVA N612 SDK_2024", CameraModel::NORVAN612SDK_2024},
      {"NORVA-N612-SDK_2024", CameraModel::NORVAN612SDK_2024},
      {"NORVA N612 SDK-2024", std::nullopt},  // a hyphen is dropped, not read as "_"
      {"NORVA N612 SDK.2024", CameraModel::NORVAN612SDK_2024},
      {"\tNORVA5810\n", CameraModel::NORVA5810},
      {"\xE3\x80\x80NORVA5810\xC2\xA0", CameraModel::NORVA5810},  // ideographic and no-break space
      {"NORVA\t5810", std::nullopt},                               // inner tab stays
      {"NORVA\xE3\x80\x80" "5810", std::nullopt},                  // inner ideographic space stays
      {"zori71", CameraModel::ZORI71},
      {"mıru5 plus", CameraModel::MIRU5PLUS},  // dotless i upper-cases to I
      {"NORVA DURO C418 V2", std::nullopt},    // display names that name no model
      {"NORVA DURO G627 V1", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"NORVA5810\xff", std::nullopt},
      {"NORVAN612Ａ", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_camera_model(c.text);
    if (c.model) {
      ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
      EXPECT_EQ(*parsed, *c.model) << c.text;
    } else {
      ASSERT_FALSE(parsed.ok()) << c.text;
      // The error quotes the text as given, not its normalised form.
      EXPECT_EQ(parsed.error(), std::string("未知相机型号: ") + c.text);
    }
  }
  // Two spaces follow the colon: one belongs to the message, the other is the input's own.
  EXPECT_EQ(parse_camera_model(" x").error(), "未知相机型号:  x");
}

TEST(CameraModel, EveryModelRoundTrips) {
  ASSERT_EQ(all_camera_models().size(), 59u);
  std::set<std::string_view> compact_names;
  for (const CameraModel model : all_camera_models()) {
    const std::string_view compact = camera_model_compact_name(model);
    compact_names.insert(compact);
    EXPECT_EQ(camera_model_from_compact_name(compact), model);
    const auto parsed = parse_camera_model(compact);
    ASSERT_TRUE(parsed.ok()) << compact;
    EXPECT_EQ(*parsed, model);
    const std::string display = camera_model_display_name(model);
    const auto from_display = parse_camera_model(display);
    // These two display names do not lead back to their model: "NORVA DURO C418 V2" normalises to
    // NORVADUROC418V2, which is no compact name.
    if (model == CameraModel::NORVADUROC418_2 || model == CameraModel::NORVADUROG627_1) {
      EXPECT_FALSE(from_display.ok()) << display;
    } else {
      ASSERT_TRUE(from_display.ok()) << display;
      EXPECT_EQ(*from_display, model) << display;
    }
  }
  // A set drops duplicates, so a full count shows that no two models share a compact name.
  EXPECT_EQ(compact_names.size(), 59u);
  EXPECT_EQ(camera_model_display_name(CameraModel::ZORI73), "ZORI73");
  EXPECT_EQ(camera_model_display_name(CameraModel::PSDKN612V3_2023), "PSDK N612 V3_2023");
  EXPECT_EQ(camera_model_compact_name(CameraModel::PSDKN612), "PSDKN612");
  // The last of 59 models has the value 58, which fits numbering from 0 without gaps.
  EXPECT_EQ(static_cast<int>(CameraModel::ZORI73), 58);
}

TEST(CameraModel, CsvCellIsTheCompactNameExactly) {
  CameraModel model{};
  csv::CellFailure failure;
  EXPECT_TRUE(read_csv_cell("NORVAN612", model, failure));
  EXPECT_EQ(model, CameraModel::NORVAN612);
  // parse_camera_model would take all three of these, so they show that the CSV road does no
  // normalising.
  for (const char* cell : {"norvan612", "NORVA N612", " NORVAN612"}) {
    EXPECT_FALSE(read_csv_cell(cell, model, failure)) << cell;
    EXPECT_FALSE(failure.names_cell);
    // rfind with position 0 can match only at the start, so this checks a prefix; the next check
    // pins the end of the list.
    EXPECT_EQ(failure.reason.rfind(std::string("unknown variant `") + cell + "`, expected one of `PSDKN612`, `PSDKN612O2`, ", 0), 0u)
        << failure.reason;
    EXPECT_TRUE(failure.reason.ends_with(", `ZORI72`, `ZORI73`"));
  }
}

TEST(CameraModel, JsonForms) {
  EXPECT_EQ(codec::to_compact(CameraModel::NORVAN612PROV2_1), "\"NORVAN612PROV2_1\"");
  EXPECT_EQ(codec::to_indented(std::optional<CameraModel>{}), "null");
  EXPECT_EQ(codec::read_text<CameraModel>("\"ZORI71\"").value(), CameraModel::ZORI71);
  EXPECT_EQ(codec::read_value<CameraModel>(codec::Json::parse(R"({"NORVAN612":null})")).value(), CameraModel::NORVAN612);
  // Refused in turn: wrong case, a display name, a one-key object whose value is not null, a
  // number, and an object with two keys. Both the value road and the text road must refuse each.
  for (const char* text : {R"("norvan612")", R"("NORVA N612")", R"({"NORVAN612":1})", "3", R"({"NORVAN612":null,"ZORI71":null})"}) {
    EXPECT_FALSE(codec::read_value<CameraModel>(codec::Json::parse(text)).ok()) << text;
    EXPECT_FALSE(codec::read_text<CameraModel>(text).ok()) << text;
  }
  const auto unknown = codec::read_value<CameraModel>(codec::Json::parse(R"("norvan612")"));
  EXPECT_TRUE(unknown.error().starts_with("unknown variant `norvan612`, expected one of `PSDKN612`, `PSDKN612O2`"))
      << unknown.error();
  for (const CameraModel model : all_camera_models()) {
    EXPECT_EQ(codec::read_text<CameraModel>(codec::to_compact(model)).value(), model);
  }
}

}  // namespace
}  // namespace norva
