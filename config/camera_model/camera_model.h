// The camera models the program knows: a closed list, each with a compact name (its form in
// JSON and CSV) and a display name (what the position calculator is given).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/result.h"

namespace norva {

enum class CameraModel : std::uint8_t {
  PSDKN612,
  PSDKN612O2,
  PSDKN612V2,
  PSDKN612V3,
  PSDKN612V3_2023,
  NORVAK880C407,
  NORVAK880PRO,
  NORVAK880PROV2,
  NORVAK880PRO_2023,
  NORVA7350SDK,
  NORVA5810,
  NORVA3970SDK,
  NORVA3970X,
  NORVA8420,
  NORVA8420X,
  NORVA8420SDK,
  NORVA8420PRO,
  NORVA8420PLUS,
  NORVA8420XPORT,
  NORVAN374,
  NORVAN612,
  NORVAN612V3,
  NORVAN612SDK,
  NORVAN612SDK_2024,
  NORVAN612PRO,
  NORVAN612PROV2,
  NORVAN612PROV2_1,
  NORVAR246PRO,
  NORVAR246PROV2,
  NORVAR246PROV2_1,
  NORVAR381PRO,
  NORVAT462PRO,
  NORVAT462PROV2,
  NORVAT587PRO,
  NORVAN795PRO,
  NORVAR836PRO,
  NORVAT913PRO,
  NORVAW152PRO,
  NORVADUROC418,
  NORVADUROG627,
  NORVADUROP354,
  NORVADUROC418_2,
  NORVADUROG627_1,
  NORVADUROG627PRO,
  NORVADUROG873PRO,
  NORVAJ706,
  MIRU5PLUS,
  MIRUK880PRO,
  MIRU5PRO,
  MIRU60PRO,
  MIRU70PRO,
  MIRU3970PRO,
  MIRU8420,
  MIRU8420PRO,
  BRIVKE300KIVAL,
  BRIVKE300VELD,
  ZORI71,
  ZORI72,
  ZORI73,
};

inline constexpr std::size_t kCameraModelCount = 59;

// Every model in declaration order.
std::span<const CameraModel> all_camera_models();

std::string_view camera_model_compact_name(CameraModel model);
std::string camera_model_display_name(CameraModel model);

// The model whose compact name equals `name` exactly; nothing otherwise.
std::optional<CameraModel> camera_model_from_compact_name(std::string_view name);

// Reads a free model text: trims white space, removes inner spaces, upper-cases, reads "." as "_"
// and drops "-", then matches a compact name exactly. Fails with "未知相机型号: <text>".
Result<CameraModel> parse_camera_model(std::string_view text);

// "unknown variant `<text>`, expected one of `A`, `B`, ...": a text that names no model where a
// compact name is required.
std::string unknown_camera_model_text(std::string_view text);

}  // namespace norva
