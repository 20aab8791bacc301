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
#include <utility>

#include "config/result.h"

namespace norva {

// The values run from 0 without gaps and serve as table indexes. A model inserted in the middle
// shifts all later ones, so its rows must go to the same position in kCameraModelNames and in the
// display names of camera_model.cpp.
enum class CameraModel : std::uint8_t {
  PSDKN612,
  PSDKN612O2,
  PSDKN612V2,
  PSDKN612V3,
  // The underscore is part of the compact name, and parse_camera_model keeps it, so "psdk n612
  // v3_2023" reads as this model.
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
  // The display name is "NORVA 8420X Port"; upper-casing in parse_camera_model is what makes that
  // text match NORVA8420XPORT.
  NORVA8420XPORT,
  NORVAN374,
  // This name is also the beginning of several others, such as NORVAN612V3, so names must be
  // compared whole and not by prefix.
  NORVAN612,
  NORVAN612V3,
  NORVAN612SDK,
  NORVAN612SDK_2024,
  NORVAN612PRO,
  NORVAN612PROV2,
  // An identifier cannot hold a dot, so version 2.1 is written 2_1. The text "NORVA N612 PRO V2.1"
  // loses its spaces, its "." becomes "_", and the result equals this compact name.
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
  // The display name is "NORVA DURO C418 V2" while the compact name ends in "_2". One cannot be
  // derived from the other by rule, which is why both are kept in tables.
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
  // Value 58, the last one. A model added after it takes 59 and needs kCameraModelCount raised to
  // 60, along with a row in each name table.
  ZORI73,
};

// Written by hand, not derived from the enum, and it sizes both name tables. If it is too small
// the tables do not compile. If it is too large, the spare compact row pairs an empty name with
// value 0, and a lookup of empty text would then return PSDKN612.
inline constexpr std::size_t kCameraModelCount = 59;

// Each model with its compact name, in declaration order.
inline constexpr std::array<std::pair<CameraModel, std::string_view>, kCameraModelCount> kCameraModelNames{{
        {CameraModel::PSDKN612, "PSDKN612"},
        {CameraModel::PSDKN612O2, "PSDKN612O2"},
        {CameraModel::PSDKN612V2, "PSDKN612V2"},
        {CameraModel::PSDKN612V3, "PSDKN612V3"},
        {CameraModel::PSDKN612V3_2023, "PSDKN612V3_2023"},
        {CameraModel::NORVAK880C407, "NORVAK880C407"},
        {CameraModel::NORVAK880PRO, "NORVAK880PRO"},
        {CameraModel::NORVAK880PROV2, "NORVAK880PROV2"},
        {CameraModel::NORVAK880PRO_2023, "NORVAK880PRO_2023"},
        {CameraModel::NORVA7350SDK, "NORVA7350SDK"},
        {CameraModel::NORVA5810, "NORVA5810"},
        {CameraModel::NORVA3970SDK, "NORVA3970SDK"},
        {CameraModel::NORVA3970X, "NORVA3970X"},
        {CameraModel::NORVA8420, "NORVA8420"},
        {CameraModel::NORVA8420X, "NORVA8420X"},
        {CameraModel::NORVA8420SDK, "NORVA8420SDK"},
        {CameraModel::NORVA8420PRO, "NORVA8420PRO"},
        {CameraModel::NORVA8420PLUS, "NORVA8420PLUS"},
        {CameraModel::NORVA8420XPORT, "NORVA8420XPORT"},
        {CameraModel::NORVAN374, "NORVAN374"},
        {CameraModel::NORVAN612, "NORVAN612"},
        {CameraModel::NORVAN612V3, "NORVAN612V3"},
        {CameraModel::NORVAN612SDK, "NORVAN612SDK"},
        {CameraModel::NORVAN612SDK_2024, "NORVAN612SDK_2024"},
        {CameraModel::NORVAN612PRO, "NORVAN612PRO"},
        {CameraModel::NORVAN612PROV2, "NORVAN612PROV2"},
        {CameraModel::NORVAN612PROV2_1, "NORVAN612PROV2_1"},
        {CameraModel::NORVAR246PRO, "NORVAR246PRO"},
        {CameraModel::NORVAR246PROV2, "NORVAR246PROV2"},
        {CameraModel::NORVAR246PROV2_1, "NORVAR246PROV2_1"},
        {CameraModel::NORVAR381PRO, "NORVAR381PRO"},
        {CameraModel::NORVAT462PRO, "NORVAT462PRO"},
        {CameraModel::NORVAT462PROV2, "NORVAT462PROV2"},
        {CameraModel::NORVAT587PRO, "NORVAT587PRO"},
        {CameraModel::NORVAN795PRO, "NORVAN795PRO"},
        {CameraModel::NORVAR836PRO, "NORVAR836PRO"},
        {CameraModel::NORVAT913PRO, "NORVAT913PRO"},
        {CameraModel::NORVAW152PRO, "NORVAW152PRO"},
        {CameraModel::NORVADUROC418, "NORVADUROC418"},
        {CameraModel::NORVADUROG627, "NORVADUROG627"},
        {CameraModel::NORVADUROP354, "NORVADUROP354"},
        {CameraModel::NORVADUROC418_2, "NORVADUROC418_2"},
        {CameraModel::NORVADUROG627_1, "NORVADUROG627_1"},
        {CameraModel::NORVADUROG627PRO, "NORVADUROG627PRO"},
        {CameraModel::NORVADUROG873PRO, "NORVADUROG873PRO"},
        {CameraModel::NORVAJ706, "NORVAJ706"},
        {CameraModel::MIRU5PLUS, "MIRU5PLUS"},
        {CameraModel::MIRUK880PRO, "MIRUK880PRO"},
        {CameraModel::MIRU5PRO, "MIRU5PRO"},
        {CameraModel::MIRU60PRO, "MIRU60PRO"},
        {CameraModel::MIRU70PRO, "MIRU70PRO"},
        {CameraModel::MIRU3970PRO, "MIRU3970PRO"},
        {CameraModel::MIRU8420, "MIRU8420"},
        {CameraModel::MIRU8420PRO, "MIRU8420PRO"},
        {CameraModel::BRIVKE300KIVAL, "BRIVKE300KIVAL"},
        {CameraModel::BRIVKE300VELD, "BRIVKE300VELD"},
        {CameraModel::ZORI71, "ZORI71"},
        {CameraModel::ZORI72, "ZORI72"},
        {CameraModel::ZORI73, "ZORI73"},
}};

// Every model in declaration order.
std::span<const CameraModel> all_camera_models();

// `model` must be one of the enumerators, since its value is used as an index without a range
// check. The view points at a string literal, so callers may keep it.
std::string_view camera_model_compact_name(CameraModel model);
// The same precondition holds here, but the caller gets a string of its own. It differs from the
// compact name in spacing and sometimes in more, so do not pass it to
// camera_model_from_compact_name.
std::string camera_model_display_name(CameraModel model);

// The model whose compact name equals `name` exactly; nothing otherwise.
std::optional<CameraModel> camera_model_from_compact_name(std::string_view name);

// Reads a free model text: trims white space, removes inner spaces, upper-cases, reads "." as "_"
// and drops "-", then matches a compact name exactly. Fails with "未知相机型号: <text>".
Result<CameraModel> parse_camera_model(std::string_view text);

}  // namespace norva
