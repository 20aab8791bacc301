/*
 * Ties the members of the camera record to their JSON keys and instantiates its record codec here,
 * matching the extern declaration in the header.
 */
#include "config/codec/record_definition.h"
#include "config/structure/camera_config.h"

template <>
struct norva::codec::RecordInfo<norva::CameraConfig> {
  using R = norva::CameraConfig;
  static constexpr std::string_view name = "CameraConfig";
  // Entry order is both the written key order and the position order of the array form, so moving
  // an entry changes how stored arrays are read: the first value is the label, the last is cy.
  static constexpr auto fields = std::tuple{
      field<&R::label>("label"),
      field<&R::model>("model"),
      field<&R::storage_type>("storageType"),
      field<&R::camera_type>("cameraType"),
      field<&R::sensor_width>("sensorWidth"),
      field<&R::sensor_height>("sensorHeight"),
      field<&R::pixel_width>("pixelWidth"),
      field<&R::pixel_height>("pixelHeight"),
      field<&R::pixel_size>("pixelSize"),
      field<&R::focal_length>("focalLength"),
      field<&R::side_focal_length>("sideFocalLength"),
      field<&R::life_cycle>("lifeCycle"),
      field<&R::focal_length35mm>("focalLength35mm"),
      field<&R::in_wayline>("inWayline"),
      field<&R::rule>("rule"),
      field<&R::write_pos>("writePos"),
      field<&R::in_calculator>("inCalculator"),
      field<&R::cx>("cx"),
      field<&R::cy>("cy"),
  };
};
template struct norva::codec::RecordCodec<norva::CameraConfig>;
