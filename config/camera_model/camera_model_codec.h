// A camera model in JSON: the string of its compact name (or a one-key object of it).
#pragma once

#include "config/camera_model/camera_model.h"
#include "config/codec/codes.h"

template <>
struct norva::codec::NameCodeInfo<norva::CameraModel> {
  static constexpr const auto& names = norva::kCameraModelNames;
};
