// A camera model database: received as JSON (snake_case camera keys) and written as XML (camelCase
// camera elements).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/xml_type/optical_properties.h"

namespace norva {

// The default comparison is exact on `weight`, with no tolerance for rounding.
struct Band {
  std::string name;
  std::uint32_t central_wave_length = 0;
  std::uint32_t width = 0;
  double weight = 0;
  bool operator==(const Band&) const = default;
};

// An absent list and an empty one differ in XML: the first is written as a single empty element,
// the second as nothing. A filled list gives one element per band, all under the same key.
struct BandConfig {
  std::optional<std::vector<Band>> band;
  bool operator==(const BandConfig&) const = default;
};

struct CameraInformation {
  std::optional<std::string> name;
  std::uint32_t image_width = 0;
  std::uint32_t image_height = 0;
  double pixel_size = 0;
  double principal_point_xmm = 0;
  double principal_point_ymm = 0;
  std::string lens_type;
  double focal_lengthmm = 0;
  std::uint32_t distortion = 0;
  double radial_k1 = 0, radial_k2 = 0, radial_k3 = 0;
  double tangential_t1 = 0, tangential_t2 = 0;
  std::string camera_model_source;
  std::optional<BandConfig> band_config;
  bool operator==(const CameraInformation&) const = default;
};

// The vector writes its items as siblings with no element around them, so this record is what
// supplies the enclosing element.
struct Cameras {
  std::vector<CameraInformation> camera;
  bool operator==(const Cameras&) const = default;
};

struct CameraModelDB {
  std::uint32_t version = 0;
  std::optional<std::string> rigs;
  Cameras cameras;
  std::optional<std::string> mappings;
  bool operator==(const CameraModelDB&) const = default;
};

}  // namespace norva

// Each record needs its line here: it ties the type to RecordCodec and declares that instantiation
// extern, so one .cpp has to instantiate it explicitly or linking fails.
NORVA_XML_RECORD_CODEC(Band)
NORVA_XML_RECORD_CODEC(BandConfig)
NORVA_XML_RECORD_CODEC(CameraInformation)
NORVA_XML_RECORD_CODEC(Cameras)
NORVA_XML_RECORD_CODEC(CameraModelDB)
