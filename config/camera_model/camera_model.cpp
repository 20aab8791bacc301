#include "config/camera_model/camera_model.h"

namespace norva {
namespace {

struct ModelNames {
  std::string_view compact;
  std::string_view display;
};

constexpr std::array<ModelNames, kCameraModelCount> kNames = {{
    {"PSDKN612", "PSDK N612"},
    {"PSDKN612O2", "PSDK N612 O2"},
    {"PSDKN612V2", "PSDK N612 V2"},
    {"PSDKN612V3", "PSDK N612 V3"},
    {"PSDKN612V3_2023", "PSDK N612 V3_2023"},
    {"NORVAK880C407", "NORVA K880 C407"},
    {"NORVAK880PRO", "NORVA K880 PRO"},
    {"NORVAK880PROV2", "NORVA K880 PRO V2"},
    {"NORVAK880PRO_2023", "NORVA K880 PRO_2023"},
    {"NORVA7350SDK", "NORVA 7350 SDK"},
    {"NORVA5810", "NORVA 5810"},
    {"NORVA3970SDK", "NORVA 3970 SDK"},
    {"NORVA3970X", "NORVA 3970X"},
    {"NORVA8420", "NORVA 8420"},
    {"NORVA8420X", "NORVA 8420X"},
    {"NORVA8420SDK", "NORVA 8420 SDK"},
    {"NORVA8420PRO", "NORVA 8420 PRO"},
    {"NORVA8420PLUS", "NORVA 8420 PLUS"},
    {"NORVA8420XPORT", "NORVA 8420X Port"},
    {"NORVAN374", "NORVA N374"},
    {"NORVAN612", "NORVA N612"},
    {"NORVAN612V3", "NORVA N612 V3"},
    {"NORVAN612SDK", "NORVA N612 SDK"},
    {"NORVAN612SDK_2024", "NORVA N612 SDK_2024"},
    {"NORVAN612PRO", "NORVA N612 PRO"},
    {"NORVAN612PROV2", "NORVA N612 PRO V2"},
    {"NORVAN612PROV2_1", "NORVA N612 PRO V2.1"},
    {"NORVAR246PRO", "NORVA R246 PRO"},
    {"NORVAR246PROV2", "NORVA R246 PRO V2"},
    {"NORVAR246PROV2_1", "NORVA R246 PRO V2.1"},
    {"NORVAR381PRO", "NORVA R381 PRO"},
    {"NORVAT462PRO", "NORVA T462 PRO"},
    {"NORVAT462PROV2", "NORVA T462 PRO V2"},
    {"NORVAT587PRO", "NORVA T587 PRO"},
    {"NORVAN795PRO", "NORVA N795 PRO"},
    {"NORVAR836PRO", "NORVA R836 PRO"},
    {"NORVAT913PRO", "NORVA T913 PRO"},
    {"NORVAW152PRO", "NORVA W152 PRO"},
    {"NORVADUROC418", "NORVA DURO C418"},
    {"NORVADUROG627", "NORVA DURO G627"},
    {"NORVADUROP354", "NORVA DURO P354"},
    {"NORVADUROC418_2", "NORVA DURO C418 V2"},
    {"NORVADUROG627_1", "NORVA DURO G627 V1"},
    {"NORVADUROG627PRO", "NORVA DURO G627 PRO"},
    {"NORVADUROG873PRO", "NORVA DURO G873 PRO"},
    {"NORVAJ706", "NORVA J706"},
    {"MIRU5PLUS", "MIRU5 PLUS"},
    {"MIRUK880PRO", "MIRU K880 PRO"},
    {"MIRU5PRO", "MIRU5 PRO"},
    {"MIRU60PRO", "MIRU 60 PRO"},
    {"MIRU70PRO", "MIRU 70 PRO"},
    {"MIRU3970PRO", "MIRU 3970 PRO"},
    {"MIRU8420", "MIRU 8420"},
    {"MIRU8420PRO", "MIRU 8420 PRO"},
    {"BRIVKE300KIVAL", "BRIV KE300 KIVAL"},
    {"BRIVKE300VELD", "BRIV KE300 VELD"},
    {"ZORI71", "ZORI71"},
    {"ZORI72", "ZORI72"},
    {"ZORI73", "ZORI73"},
}};

constexpr auto kModels = [] {
  std::array<CameraModel, kCameraModelCount> models{};
  for (std::size_t i = 0; i < models.size(); ++i) models[i] = static_cast<CameraModel>(i);
  return models;
}();

}  // namespace

std::span<const CameraModel> all_camera_models() { return kModels; }

std::string_view camera_model_compact_name(CameraModel model) {
  return kNames[static_cast<std::size_t>(model)].compact;
}

std::string camera_model_display_name(CameraModel model) {
  return std::string(kNames[static_cast<std::size_t>(model)].display);
}

std::optional<CameraModel> camera_model_from_compact_name(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i].compact == name) return static_cast<CameraModel>(i);
  }
  return std::nullopt;
}

std::string unknown_camera_model_text(std::string_view text) {
  std::string out = "unknown variant `";
  out.append(text);
  out += "`, expected one of ";
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (i > 0) out += ", ";
    out += '`';
    out.append(kNames[i].compact);
    out += '`';
  }
  return out;
}

}  // namespace norva
