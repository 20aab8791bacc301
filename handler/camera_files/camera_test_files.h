// Camera files for the tests: a lens option file and the configuration rows they use.
#pragma once

#include <string>

#include "config/structure/camera_config.h"

namespace norva::handler::camera_files::testing {

inline std::string optical_xml(const std::string& name, int id) {
  return R"(<?xml version="1.0" encoding="utf-8"?>
<OpticalProperties version="1">
    <Id>)" + std::to_string(id) + R"(</Id>
    <Name>)" + name + R"(</Name>
    <ImageDimensions><Width>8192</Width><Height>5460</Height></ImageDimensions>
    <CameraModelType>Perspective</CameraModelType>
    <CameraModelBand>Visible</CameraModelBand>
    <SensorSize>35.9</SensorSize>
    <FocalLength>35</FocalLength>
    <Distortion><K1>0</K1><K2>0</K2><K3>0</K3><P1>0</P1><P2>0</P2><Direct>true</Direct></Distortion>
    <PrincipalPoint><X>4096.5</X><Y>2730</Y></PrincipalPoint>
    <AspectRatio>1</AspectRatio>
    <Skew>0</Skew>
</OpticalProperties>)";
}

// A row with the example values: 6000 x 4000 pixels, sensor 23.5, focal lengths 25 (down) and 35.
inline CameraConfig example_row(CameraModel model, CameraMode lenses, StorageType storage) {
  CameraConfig row;
  row.model = model;
  row.camera_type = lenses;
  row.storage_type = storage;
  row.pixel_width = 6000;
  row.pixel_height = 4000;
  row.sensor_width = 23.5;
  row.focal_length = 25;
  row.side_focal_length = 35;
  row.cy = 12;
  row.life_cycle = 500000;
  return row;
}

}  // namespace norva::handler::camera_files::testing
