// Field lists of the camera XML records (external names in declared order) and their JSON and XML
// forms. CameraInformation is read under snake_case keys and written under camelCase names.
#include "config/xml_type/xml_records.h"

#include "config/xml_type/xml_document.h"
#include "config/xml_type/xml_engine.h"

namespace norva::codec {

// Each use specializes RecordInfo for one record and then explicitly instantiates its RecordCodec;
// a specialization must be declared before anything instantiates the template for that type, so
// the two cannot be swapped. The alias R lets a list write field<&R::width> without naming the
// record, and __VA_ARGS__ passes a list of any length on into the tuple.
#define NORVA_RECORD_INFO(T, ...)                               \
  template <>                                                   \
  struct RecordInfo<norva::T> {                                 \
    using R = norva::T;                                         \
    static constexpr std::string_view name = #T;                \
    static constexpr auto fields = std::tuple{__VA_ARGS__};     \
  };                                                            \
  template struct RecordCodec<norva::T>;

// The nested records listed here stand above those that hold them, so they are already specialized
// when the outer codec is instantiated. The order within a list matters too: JSON members go out
// in it, and when two required fields are absent the earlier one is reported. CameraModelDB can
// even be read by position: in [3,null,{"camera":[]},null] the 3 is version and the object is
// cameras. A leading @ marks an XML attribute; the JSON key keeps it.
NORVA_RECORD_INFO(ImageDimensions, field<&R::width>("Width"), field<&R::height>("Height"))
NORVA_RECORD_INFO(Distortion, field<&R::k1>("K1"), field<&R::k2>("K2"), field<&R::k3>("K3"), field<&R::p1>("P1"),
                  field<&R::p2>("P2"), field<&R::direct>("Direct"))
NORVA_RECORD_INFO(PrincipalPoint, field<&R::x>("X"), field<&R::y>("Y"))
NORVA_RECORD_INFO(OpticalProperties, field<&R::version>("@version"), field<&R::id>("Id"), field<&R::name>("Name"),
                  field<&R::description>("Description"), field<&R::directory>("Directory"),
                  field<&R::image_dimensions>("ImageDimensions"), field<&R::camera_model_type>("CameraModelType"),
                  field<&R::camera_model_band>("CameraModelBand"), field<&R::sensor_size>("SensorSize"),
                  field<&R::focal_length>("FocalLength"), field<&R::distortion>("Distortion"),
                  field<&R::principal_point>("PrincipalPoint"), field<&R::aspect_ratio>("AspectRatio"),
                  field<&R::skew>("Skew"), field<&R::exif>("Exif"))

NORVA_RECORD_INFO(CameraParameter, field<&R::shutter>("Shutter"), field<&R::awb>("AWB"),
                  field<&R::color_mode>("ColorMode"), field<&R::iso>("ISO"), field<&R::exposure>("Exposure"),
                  field<&R::trigger_mode>("TriggerMode"), field<&R::holder_angle>("HolderAngle"),
                  field<&R::auto_time>("AUTOTIME"), field<&R::auto_distance>("AUTO_DISTANCE"))
NORVA_RECORD_INFO(CameraVersion, field<&R::q>("Q"), field<&R::y>("Y"), field<&R::x>("X"), field<&R::h>("H"),
                  field<&R::z>("Z"))
NORVA_RECORD_INFO(SystemVersion, field<&R::sys>("Sys"))
NORVA_RECORD_INFO(GimbalVersion, field<&R::pitch>("Pitch"), field<&R::yaw>("Yaw"))
NORVA_RECORD_INFO(RenewalLife, field<&R::time>("Time"))
NORVA_RECORD_INFO(EquipmentInfo, field<&R::camera_parameter>("CameraParameter"),
                  field<&R::camera_version>("CameraVersion"), field<&R::system_version>("SystemVersion"),
                  field<&R::gimbal_version>("GimbalVersion"), field<&R::renewal_life>("RenewalLife"))
NORVA_RECORD_INFO(UserInformation, field<&R::sn>("SN"), field<&R::model>("Model"), field<&R::company>("Company"),
                  field<&R::user>("User"), field<&R::phone>("Phone"), field<&R::activation_time>("ActivationTime"),
                  field<&R::insurance>("Insurance"))

NORVA_RECORD_INFO(Band, field<&R::name>("@name"), field<&R::central_wave_length>("@centralWaveLength"),
                  field<&R::width>("@width"), field<&R::weight>("@weight"))
NORVA_RECORD_INFO(BandConfig, field<&R::band>("band"))
NORVA_RECORD_INFO(CameraInformation, field<&R::name>("@name"),
                  field<&R::image_width>("image_width").written_as("imageWidth"),
                  field<&R::image_height>("image_height").written_as("imageHeight"),
                  field<&R::pixel_size>("pixel_size").written_as("pixelSize"),
                  field<&R::principal_point_xmm>("principal_point_xmm").written_as("principalPointXmm"),
                  field<&R::principal_point_ymm>("principal_point_ymm").written_as("principalPointYmm"),
                  field<&R::lens_type>("lens_type").written_as("lensType"),
                  field<&R::focal_lengthmm>("focal_lengthmm").written_as("focalLengthmm"),
                  field<&R::distortion>("distortion"), field<&R::radial_k1>("radial_k1").written_as("radialK1"),
                  field<&R::radial_k2>("radial_k2").written_as("radialK2"),
                  field<&R::radial_k3>("radial_k3").written_as("radialK3"),
                  field<&R::tangential_t1>("tangential_t1").written_as("tangentialT1"),
                  field<&R::tangential_t2>("tangential_t2").written_as("tangentialT2"),
                  field<&R::camera_model_source>("camera_model_source").written_as("cameraModelSource"),
                  field<&R::band_config>("band_config").written_as("bandConfig"))
NORVA_RECORD_INFO(Cameras, field<&R::camera>("camera"))
NORVA_RECORD_INFO(CameraModelDB, field<&R::version>("version"), field<&R::rigs>("rigs"),
                  field<&R::cameras>("cameras"), field<&R::mappings>("mappings"))

#undef NORVA_RECORD_INFO

}  // namespace norva::codec

namespace norva::xml {

namespace {

// Parses the text, then fills a T from the root element. Both steps put their message in the same
// error string, which becomes the error of the result.
template <class T>
Result<T> read_document(std::string_view text) {
  // Entity processing is off so that references stay as written for a later decoding step:
  // tinyxml2 would pass an unknown one such as &nbsp; through as plain text, while here it has to
  // fail as undefined. Whitespace inside texts is kept too, so trimming is left to the reading of
  // values.
  tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
  std::string error;
  const tinyxml2::XMLElement* root = parse_root(document, text, error);
  if (!root) return make_error(std::move(error));
  // Value-initialized, so plain numbers and booleans start at zero; if reading fails, the
  // half-filled record is dropped and only the error goes out.
  T record{};
  if (!engine::read_element(*root, record, error)) return make_error(std::move(error));
  return record;
}

// Writes the record at depth 0 into a local string, so the caller gets the whole text or an error,
// never a part.
template <class T>
Result<std::string> element_text(std::string_view root_name, const T& record) {
  std::string text;
  engine::Out out{text, {}};
  engine::write_element(out, root_name, record, 0);
  // Has to be checked before text is used: a forbidden character is found only while writing, when
  // earlier elements may already be in text.
  if (!out.error.empty()) return make_error(std::move(out.error));
  return text;
}

}  // namespace

Result<OpticalProperties> read_optical_properties(std::string_view text) {
  return read_document<OpticalProperties>(text);
}
// The parts of EquipmentInfo are all optional, so a well-formed document of another kind reads
// too, with its parts null. Success does not prove that the file describes equipment.
// UserInformation is stricter and fails without Phone, for example.
Result<EquipmentInfo> read_equipment_info(std::string_view text) { return read_document<EquipmentInfo>(text); }
Result<UserInformation> read_user_information(std::string_view text) { return read_document<UserInformation>(text); }

// The element name is fixed and not remembered from reading: a record read from a root named Lens
// goes out under OpticalProperties.
Result<std::string> optical_properties_xml(const OpticalProperties& record) {
  return element_text("OpticalProperties", record);
}
Result<std::string> camera_model_db_xml(const CameraModelDB& record) { return element_text("CameraModelDB", record); }

}  // namespace norva::xml
