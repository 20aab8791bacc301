// The optical description of one lens: image size, sensor and focal length, distortion and
// principal point. Read from the camera's XML files and from JSON, written as XML and JSON under
// the external names of the field lists (xml_records.cpp); "@version" is the root's attribute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/codec/record.h"
#include "config/xml_type/float32_codec.h"

namespace norva {

struct ImageDimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const ImageDimensions&) const = default;
};

struct Distortion {
  double k1 = 0, k2 = 0, k3 = 0, p1 = 0, p2 = 0;
  bool direct = false;
  bool operator==(const Distortion&) const = default;
};

struct PrincipalPoint {
  double x = 0;
  double y = 0;
  bool operator==(const PrincipalPoint&) const = default;
};

struct OpticalProperties {
  std::optional<float> version;
  std::uint32_t id = 0;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> directory;
  ImageDimensions image_dimensions;
  std::string camera_model_type;
  std::string camera_model_band;
  double sensor_size = 0;
  double focal_length = 0;
  Distortion distortion;
  PrincipalPoint principal_point;
  double aspect_ratio = 0;
  double skew = 0;
  std::optional<std::string> exif;
  bool operator==(const OpticalProperties&) const = default;
};

}  // namespace norva

#define NORVA_XML_RECORD_CODEC(T)                                                       \
  template <>                                                                           \
  struct norva::codec::Codec<norva::T> : norva::codec::RecordCodec<norva::T> {};        \
  extern template struct norva::codec::RecordCodec<norva::T>;

NORVA_XML_RECORD_CODEC(ImageDimensions)
NORVA_XML_RECORD_CODEC(Distortion)
NORVA_XML_RECORD_CODEC(PrincipalPoint)
NORVA_XML_RECORD_CODEC(OpticalProperties)
