// JSON form of a local POS row: read under the TransformedPOS column names, written under the
// field names, so a written row does not read back.
#include "config/codec/record_definition.h"
#include "config/image_position/local_pos_record.h"

// The name given to field is the key looked for when reading, and written_as sets the key for
// output: a row read from "AbsAlt" is written with "abs_alt".
template <>
struct norva::codec::RecordInfo<norva::LocalPosRecord> {
  using R = norva::LocalPosRecord;
  static constexpr std::string_view name = "LocalPosRecord";
  // Three keys are more than a change of case: lat reads "Latitude", lon reads "Longitude" and
  // file_name reads "Name". Yaw, pitch and roll are text members, unlike the numeric lat and lon.
  static constexpr auto fields = std::tuple{
      field<&R::camera>("Camera").written_as("camera"),
      field<&R::group>("Group").written_as("group"),
      field<&R::lat>("Latitude").written_as("lat"),
      field<&R::lon>("Longitude").written_as("lon"),
      field<&R::abs_alt>("AbsAlt").written_as("abs_alt"),
      field<&R::rlt_alt>("RltAlt").written_as("rlt_alt"),
      field<&R::yaw>("Yaw").written_as("yaw"),
      field<&R::pitch>("Pitch").written_as("pitch"),
      field<&R::roll>("Roll").written_as("roll"),
      field<&R::q>("Q").written_as("q"),
      field<&R::date>("Date").written_as("date"),
      field<&R::time>("Time").written_as("time"),
      field<&R::cam_model>("CamModel").written_as("cam_model"),
      field<&R::file_name>("Name").written_as("file_name"),
      field<&R::path>("Path").written_as("path"),
      field<&R::directory>("Directory").written_as("directory"),
      field<&R::photogroup_name>("PhotogroupName").written_as("photogroup_name"),
      field<&R::includes>("Includes").written_as("includes"),
      field<&R::filter>("Filter").written_as("filter"),
  };
};

// Has to follow the RecordInfo specialization, which must be declared before anything instantiates
// it.
template struct norva::codec::RecordCodec<norva::LocalPosRecord>;
