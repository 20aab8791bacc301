// What a photo must hold after a position write, read back with exiftool -j -n -G1: the rows of
// the photo table the tests write, and every tag checked against the value the tag rules give for
// the row, the camera information and the clock (any moment of a window).
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "config/norva_info/norva_info.h"
#include "config/position_row/filter_pos.h"
#include "handler/exiftool/tag_builders.h"
#include "handler/exiftool/tag_text.h"

namespace norva::handler::exiftool::testing {

// A tag by group and name, the name compared without regard to letter case (ExifTool writes the
// names of the namespaces it knows in its own spelling).
inline std::optional<nlohmann::json> tag(const nlohmann::json& tags, const std::string& group, const std::string& name) {
  for (const auto& [key, value] : tags.items()) {
    if (key.size() != group.size() + 1 + name.size() || key.compare(0, group.size() + 1, group + ":") != 0) continue;
    if (std::equal(name.begin(), name.end(), key.begin() + static_cast<std::ptrdiff_t>(group.size()) + 1,
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return value;
    }
  }
  return std::nullopt;
}

inline double number(const std::optional<nlohmann::json>& value) {
  if (!value) return NAN;
  return value->is_number() ? value->get<double>() : std::stod(value->get<std::string>());
}

inline std::string text(const std::optional<nlohmann::json>& value) {
  if (!value) return "<absent>";
  return value->is_string() ? value->get<std::string>() : value->dump();
}

// The moments the clock may have shown while the photos were written (Unix seconds, both ends
// included). The tests run under TZ=UTC.
struct ClockWindow {
  std::int64_t from = 0;
  std::int64_t to = 0;
};

// Whether `value` is a date-time of `format` (UTC), with the nine-digit fraction when asked for,
// inside the window. A format without a time of day matches any moment of its day.
inline ::testing::AssertionResult clock_text_in(const std::string& value, const char* format, bool nanoseconds,
                                                const ClockWindow& window) {
  std::tm parts{};
  const char* end = ::strptime(value.c_str(), format, &parts);
  if (end == nullptr) return ::testing::AssertionFailure() << "`" << value << "` is not of the form " << format;
  std::string rest(end);
  if (nanoseconds) {
    if (rest.size() != 10 || rest[0] != '.' || rest.find_first_not_of("0123456789", 1) != std::string::npos) {
      return ::testing::AssertionFailure() << "`" << value << "` has no nine-digit fraction";
    }
    rest.clear();
  }
  if (!rest.empty()) return ::testing::AssertionFailure() << "`" << value << "` goes on after the date-time";
  const std::int64_t start = ::timegm(&parts);
  const bool day_only = std::string(format).find("%H") == std::string::npos;
  const std::int64_t last = day_only ? start + 86399 : start;
  if (last < window.from || start > window.to) {
    return ::testing::AssertionFailure() << "`" << value << "` lies outside " << window.from << ".." << window.to;
  }
  return ::testing::AssertionSuccess();
}

// Row n of the photo table: six kinds of rows, in turn.
inline FilterPos table_row(std::size_t i, const std::string& photo) {
  FilterPos row;
  row.camera = static_cast<std::uint32_t>(1 + i % 5);
  row.group_name = "group " + std::to_string(i / 5);
  row.path = photo;
  row.copy = true;
  switch (i % 6) {
    case 0:  // corrected values over raw ones
      row.lat = 10;
      row.p_lat = 22.123456789;
      row.lon = 10;
      row.p_lon = 113.987654321;
      row.abs_alt = 10;
      row.p_abs_alt = 130.25;
      row.rlt_alt = 99.5;
      row.pitch = -10;
      row.p_pitch = -90;
      row.roll = 1.5;
      row.yaw = 45.25;
      break;
    case 1:  // south, west, below sea level
      row.lat = -33.5;
      row.lon = -70.25;
      row.abs_alt = -3.5;
      row.date = "2024:05:01";
      row.time = "10:11:12";
      break;
    case 2:  // nothing given: 0, N, E
      break;
    case 3:  // a lens number without a letter of its own: x
      row.camera = 7;
      row.lat = 1.5;
      break;
    case 4:  // RTK and flight angles
      row.lat = 30;
      row.lon = 120;
      row.abs_alt = 50;
      row.q = 50;
      row.std_lat = 0.02;
      row.std_hgt = 0.05;
      row.x_roll = 1;
      row.x_yaw = -2;
      row.x_pitch = 3;
      row.date = "2024:05:02";
      break;
    case 5:  // a photo that already holds other GPS tags (south, west, below sea level)
      row.lat = 45;
      row.lon = 90;
      row.abs_alt = 7;
      row.std_lon = 0.04;
      break;
  }
  return row;
}

// Texts that would break the argument stream or the packet, and paths ExifTool would misread:
// a photo's folder and file name under the test's folder, its group name, and whether it is
// written.
struct HostileCase {
  std::string folder, file, group;
  bool written;
};

inline std::vector<HostileCase> hostile_cases() {
  return {
      {"plain", "a.JPG", "g\n-Make=Evil", false},
      {"plain", "b.JPG", "g\r-Make=Evil", false},
      {"plain", "n.JPG", std::string("g\0-Make=Evil", 12), false},
      {"plain", "c.JPG", "quote ' \" & < > &amp;", true},
      {"per%dcent%%d", "d%f.JPG", "percent %d", true},
      {"plain", "it's.JPG", "apostrophe '", true},
      {"中文 目录", "照片 1.JPG", "中文", true},
      {"with space", "-dash.JPG", "dash", true},
      {"plain", "e\n-Make=Evil\n.JPG", "name with a line feed", false},
      {"plain\n-Make=Evil", "f.JPG", "folder with a line feed", false},
  };
}

inline std::size_t refused_count(const std::vector<HostileCase>& cases) {
  return static_cast<std::size_t>(std::count_if(cases.begin(), cases.end(), [](const HostileCase& c) { return !c.written; }));
}

inline double chosen(const std::optional<double>& corrected, const std::optional<double>& raw) {
  return corrected ? *corrected : raw.value_or(0);
}

// Every tag the position write gives the photo of `row`, and only the optional ones its row has.
inline void expect_tags(const nlohmann::json& tags, const FilterPos& row, const Norvainfo& info,
                        const ClockWindow& clock, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_TRUE(info.camera_config.has_value());
  const CameraConfig& config = *info.camera_config;
  const double lat = chosen(row.p_lat, row.lat);
  const double lon = chosen(row.p_lon, row.lon);
  const double alt = chosen(row.p_abs_alt, row.abs_alt);
  const OpticalProperties* lens = lens_description(row, info);
  ASSERT_NE(lens, nullptr);
  const std::optional<std::string> row_when =
      row.date ? std::optional<std::string>(*row.date + " " + row.time.value_or("00:00:00")) : std::nullopt;
  // EXIF.
  EXPECT_EQ(text(tag(tags, "IFD0", "Software")), "NORVA Data Manager");
  EXPECT_EQ(text(tag(tags, "IFD0", "Make")), "Quillden");
  std::string model = info.model;
  model.erase(std::remove(model.begin(), model.end(), ' '), model.end());
  std::string lens_name = lens->name;
  for (char& c : lens_name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string sn = info.sn.value_or("");
  model += "_" + sn.substr(sn.size() > 3 ? sn.size() - 3 : 0) + lens_name;
  EXPECT_EQ(text(tag(tags, "IFD0", "Model")), model);
  if (row_when) {
    EXPECT_EQ(text(tag(tags, "ExifIFD", "DateTimeOriginal")), *row_when);
  } else {
    EXPECT_TRUE(clock_text_in(text(tag(tags, "ExifIFD", "DateTimeOriginal")), "%Y:%m:%d %H:%M:%S", false, clock));
  }
  EXPECT_NEAR(number(tag(tags, "ExifIFD", "FocalLength")), lens->focal_length, 1e-9);
  EXPECT_EQ(number(tag(tags, "ExifIFD", "FocalLengthIn35mmFormat")),
            std::floor(lens->focal_length * config.focal_length35mm));
  EXPECT_EQ(text(tag(tags, "GPS", "GPSLatitudeRef")), lat < 0 ? "S" : "N");
  EXPECT_NEAR(number(tag(tags, "GPS", "GPSLatitude")), std::fabs(lat), 1e-7);
  EXPECT_EQ(text(tag(tags, "GPS", "GPSLongitudeRef")), lon < 0 ? "W" : "E");
  EXPECT_NEAR(number(tag(tags, "GPS", "GPSLongitude")), std::fabs(lon), 1e-7);
  EXPECT_EQ(number(tag(tags, "GPS", "GPSAltitudeRef")), alt < 0 ? 1 : 0);
  EXPECT_NEAR(number(tag(tags, "GPS", "GPSAltitude")), std::fabs(alt), 1e-6);
  // The drone namespace: the chosen values exactly, as their shortest texts read back.
  EXPECT_TRUE(clock_text_in(text(tag(tags, "XMP-xmp", "ModifyDate")), "%Y:%m:%d %H:%M:%S", false, clock));
  EXPECT_EQ(text(tag(tags, "XMP-xmp", "CreateDate")), text(tag(tags, "XMP-xmp", "ModifyDate")));
  EXPECT_EQ(text(tag(tags, "XMP-tiff", "Model")), model);
  EXPECT_EQ(text(tag(tags, "XMP-tiff", "Make")), "Quillden");
  // The chosen values under their names in the drone and the product namespaces.
  const struct {
    const char* drone;
    const char* norva;
    double value;
  } chosen_values[] = {
      {"GpsLatitude", "Lat", lat},
      {"GpsLongitude", "Lon", lon},
      {"AbsoluteAltitude", "AbsAlt", alt},
      {"RelativeAltitude", "RltAlt", chosen(row.p_rlt_alt, row.rlt_alt)},
      {"GimbalPitchDegree", "Pitch", chosen(row.p_pitch, row.pitch)},
      {"GimbalRollDegree", "Roll", chosen(row.p_roll, row.roll)},
      {"GimbalYawDegree", "Yaw", chosen(row.p_yaw, row.yaw)},
  };
  for (const auto& chosen_value : chosen_values) {
    EXPECT_EQ(number(tag(tags, "XMP-drone-dji", chosen_value.drone)), chosen_value.value) << chosen_value.drone;
    EXPECT_EQ(number(tag(tags, "XMP-norva", chosen_value.norva)), chosen_value.value) << chosen_value.norva;
  }
  const std::string dewarp = text(tag(tags, "XMP-drone-dji", "DewarpData"));
  const std::size_t semicolon = dewarp.find(';');
  ASSERT_NE(semicolon, std::string::npos) << dewarp;
  if (row_when) {
    EXPECT_EQ(dewarp.substr(0, semicolon), *row_when);
  } else {
    EXPECT_TRUE(clock_text_in(dewarp.substr(0, semicolon), "%Y-%m-%d", false, clock));
  }
  const double fx = lens->focal_length / (lens->sensor_size / lens->image_dimensions.width);
  const Distortion& d = lens->distortion;
  EXPECT_EQ(dewarp.substr(semicolon + 1),
            tag_number(fx) + "," + tag_number(fx) + "," +
                tag_number(lens->principal_point.x - lens->image_dimensions.width / 2) + "," +
                tag_number(lens->principal_point.y - lens->image_dimensions.height / 2) + "," + tag_number(d.k1) +
                "," + tag_number(d.k2) + "," + tag_number(d.p1) + "," + tag_number(d.p2) + "," + tag_number(d.k3));
  EXPECT_EQ(number(tag(tags, "XMP-drone-dji", "DewarpFlag")), 0);
  const auto optional_number = [&](const char* group, const char* name, const std::optional<double>& field) {
    if (field) {
      EXPECT_EQ(number(tag(tags, group, name)), *field) << name;
    } else {
      EXPECT_FALSE(tag(tags, group, name).has_value()) << name;
    }
  };
  optional_number("XMP-drone-dji", "RtkFlag", row.q ? std::optional<double>(*row.q) : std::nullopt);
  optional_number("XMP-drone-dji", "RtkStdLat", row.std_lat);
  optional_number("XMP-drone-dji", "RtkStdLon", row.std_lon);
  optional_number("XMP-drone-dji", "RtkStdHgt", row.std_hgt);
  optional_number("XMP-drone-dji", "FlightRollDegree", row.x_roll);
  optional_number("XMP-drone-dji", "FlightYawDegree", row.x_yaw);
  optional_number("XMP-drone-dji", "FlightPitchDegree", row.x_pitch);
  // The product namespace.
  EXPECT_EQ(text(tag(tags, "XMP-norva", "Toolkit")), "ExifTool");
  EXPECT_EQ(text(tag(tags, "XMP-norva", "SN")), sn);
  EXPECT_EQ(number(tag(tags, "XMP-norva", "SoftwareVersion")), 0);
  EXPECT_EQ(text(tag(tags, "XMP-norva", "PosGroup")), row.group_name);
  EXPECT_EQ(number(tag(tags, "XMP-norva", "FocalLength35mm")), std::floor(lens->focal_length * config.focal_length35mm));
  EXPECT_EQ(number(tag(tags, "XMP-norva", "CameraInfo")), config.focal_length);
  const std::string data = text(tag(tags, "XMP-norva", "NorvaData"));
  const std::string data_head = "True," + std::to_string(lens->id) + "," + lens->name + "," +
                                std::to_string(lens->image_dimensions.width) + "," +
                                std::to_string(lens->image_dimensions.height) + "," + lens->camera_model_type + "," +
                                lens->camera_model_band + "," + tag_number(lens->sensor_size) + "," +
                                tag_number(lens->focal_length) + "," + tag_number(d.k1) + "," + tag_number(d.k2) +
                                "," + tag_number(d.k3) + ",," + tag_number(d.p1) + "," + tag_number(d.p2) + "," +
                                (d.direct ? "true" : "false") + "," + tag_number(lens->principal_point.x) + "," +
                                tag_number(lens->principal_point.y) + "," + tag_number(lens->aspect_ratio) + "," +
                                tag_number(lens->skew) + ",";
  ASSERT_EQ(data.rfind(data_head, 0), 0u) << data;
  EXPECT_TRUE(clock_text_in(data.substr(data_head.size()), "%Y-%m-%d %H:%M:%S", true, clock)) << data;
  // ExifTool shows a tag named like a date with colons in the date part, whatever was written.
  if (row_when) {
    EXPECT_EQ(text(tag(tags, "XMP-norva", "DateTime")), *row_when);
  } else {
    EXPECT_TRUE(clock_text_in(text(tag(tags, "XMP-norva", "DateTime")), "%Y:%m:%d %H:%M:%S", true, clock));
  }
  optional_number("XMP-norva", "RTK", row.q ? std::optional<double>(*row.q) : std::nullopt);
  optional_number("XMP-norva", "FlightRollDegree", row.x_roll);
  optional_number("XMP-norva", "FlightYawDegree", row.x_yaw);
  optional_number("XMP-norva", "FlightPitchDegree", row.x_pitch);
  // The photogrammetry namespace.
  EXPECT_EQ(text(tag(tags, "XMP-Camera", "ModelType")), "perspective");
  EXPECT_EQ(text(tag(tags, "XMP-Camera", "PrincipalPoint")),
            tag_number(config.sensor_width / 2) + "," + tag_number(config.sensor_height / 2));
  std::string focal = tag_number(lens->focal_length);
  if (focal.size() < 5) focal.insert(0, 5 - focal.size(), '0');
  EXPECT_EQ(text(tag(tags, "XMP-Camera", "PerspectiveFocalLength")), focal);
  EXPECT_EQ(text(tag(tags, "XMP-Camera", "PerspectiveDistortion")),
            tag_number(d.k1) + "," + tag_number(d.k2) + "," + tag_number(d.p1) + "," + tag_number(d.p2) + "," +
                tag_number(d.k3));
  EXPECT_EQ(number(tag(tags, "XMP-Camera", "GPSXYAccuracy")), (row.std_lat.value_or(0) + row.std_lon.value_or(0)) * 0.5);
  EXPECT_EQ(number(tag(tags, "XMP-Camera", "GPSZAccuracy")), row.std_hgt.value_or(0));
}

}  // namespace norva::handler::exiftool::testing
