/*
 * Translates between a camera model and its names through tables that share one order. The enum
 * value is the index into both the compact names of the header and the display names here, so
 * going from model to name is a plain array access. The way back from a compact name is a scan of
 * the header's table.
 */
#include "config/camera_model/camera_model.h"

namespace norva {
namespace {

// Entry i belongs to the enumerator of value i: index 6, "NORVA K880 PRO", is NORVAK880PRO. A
// surplus entry does not compile, but a missing one leaves an empty name at the end.
constexpr std::array<std::string_view, kCameraModelCount> kDisplayNames = {
    "PSDK N612",
    "PSDK N612 O2",
    "PSDK N612 V2",
    "PSDK N612 V3",
    "PSDK N612 V3_2023",
    "NORVA K880 C407",
    "NORVA K880 PRO",
    "NORVA K880 PRO V2",
    "NORVA K880 PRO_2023",
    "NORVA 7350 SDK",
    "NORVA 5810",
    "NORVA 3970 SDK",
    "NORVA 3970X",
    "NORVA 8420",
    "NORVA 8420X",
    "NORVA 8420 SDK",
    "NORVA 8420 PRO",
    "NORVA 8420 PLUS",
    "NORVA 8420X Port",
    "NORVA N374",
    "NORVA N612",
    "NORVA N612 V3",
    "NORVA N612 SDK",
    "NORVA N612 SDK_2024",
    "NORVA N612 PRO",
    "NORVA N612 PRO V2",
    "NORVA N612 PRO V2.1",
    "NORVA R246 PRO",
    "NORVA R246 PRO V2",
    "NORVA R246 PRO V2.1",
    "NORVA R381 PRO",
    "NORVA T462 PRO",
    "NORVA T462 PRO V2",
    "NORVA T587 PRO",
    "NORVA N795 PRO",
    "NORVA R836 PRO",
    "NORVA T913 PRO",
    "NORVA W152 PRO",
    "NORVA DURO C418",
    "NORVA DURO G627",
    "NORVA DURO P354",
    "NORVA DURO C418 V2",
    "NORVA DURO G627 V1",
    "NORVA DURO G627 PRO",
    "NORVA DURO G873 PRO",
    "NORVA J706",
    "MIRU5 PLUS",
    "MIRU K880 PRO",
    "MIRU5 PRO",
    "MIRU 60 PRO",
    "MIRU 70 PRO",
    "MIRU 3970 PRO",
    "MIRU 8420",
    "MIRU 8420 PRO",
    "BRIV KE300 KIVAL",
    "BRIV KE300 VELD",
    "ZORI71",
    "ZORI72",
    "ZORI73",
};

// Taken from the compact name table at compile time, so the list needs no upkeep of its own.
constexpr auto kModels = [] {
  std::array<CameraModel, kCameraModelCount> models{};
  for (std::size_t i = 0; i < models.size(); ++i) models[i] = kCameraModelNames[i].first;
  return models;
}();

}  // namespace

// The span views a constant with static storage and stays valid for the whole run.
std::span<const CameraModel> all_camera_models() { return kModels; }

std::string_view camera_model_compact_name(CameraModel model) {
  return kCameraModelNames[static_cast<std::size_t>(model)].second;
}

std::string camera_model_display_name(CameraModel model) {
  return std::string(kDisplayNames[static_cast<std::size_t>(model)]);
}

std::optional<CameraModel> camera_model_from_compact_name(std::string_view name) {
  // Compares whole names, case included, so "norva5810" finds nothing.
  for (const auto& [model, compact] : kCameraModelNames) {
    if (compact == name) return model;
  }
  return std::nullopt;
}

}  // namespace norva
