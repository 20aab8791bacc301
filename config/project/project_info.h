// A project: a survey area drawn or imported by the user, optionally split into sub-areas, with the
// local flights found in each. Stored as `userData/projects/<createTime>.json` (indented).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/codec/record.h"

namespace norva {

struct SubPolygon {
  std::optional<std::vector<std::string>> localFlight;  // ids of the local flights inside
  std::optional<std::vector<std::vector<double>>> polys;

  bool operator==(const SubPolygon&) const = default;
};

struct ProjectInfo {
  std::string id;
  std::string label;
  std::string address;
  std::int64_t createTime = 0;
  std::string desc;
  bool split = false;
  std::uint32_t length = 0;
  std::uint32_t width = 0;
  std::optional<bool> isActive;
  std::optional<std::string> path;
  std::optional<std::string> kmlFileName;
  std::optional<std::vector<double>> rectangle;
  std::optional<std::vector<double>> polygon;
  std::optional<std::vector<std::vector<std::vector<double>>>> lines;
  std::optional<std::vector<SubPolygon>> subPolygon;

  bool operator==(const ProjectInfo&) const = default;
};

}  // namespace norva

template <>
struct norva::codec::Codec<norva::SubPolygon> : norva::codec::RecordCodec<norva::SubPolygon> {};
template <>
struct norva::codec::Codec<norva::ProjectInfo> : norva::codec::RecordCodec<norva::ProjectInfo> {};
// Defined with the field lists in project_info_codec.cpp.
extern template struct norva::codec::RecordCodec<norva::SubPolygon>;
extern template struct norva::codec::RecordCodec<norva::ProjectInfo>;
