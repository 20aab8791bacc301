/*
 * Builds the complete document in memory from the record and the requested type, then hands it to
 * the file replacement. Because the text exists before the disk is touched, a refused record or
 * name list leaves an existing target as it was.
 */
#include "handler/camera_xml/write_xml.h"

#include <filesystem>

#include "config/codec/failure.h"
#include "config/xml_type/xml_records.h"
#include "handler/logger/logger.h"
#include "platform/files/replace_file.h"

namespace norva::handler::camera_xml {

namespace {

using logger::Level;
using logger::log_message;

constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

// Our own failure: logged, and answered as the command layer answers this command's own texts.
Error own_failure(const std::string& text) {
  log_message(Level::error, "写入xml文件,报错信息" + text);
  return make_error("asset not found: " + text);
}

// The database is taken by value, so the new names and bands go into a copy and the caller's
// record stays unchanged. Two cameras with three names use the first two; with one name the call
// is refused before any indexing.
Result<std::string> database_text(CameraModelDB database, const std::optional<std::vector<std::string>>& names) {
  auto& cameras = database.cameras.camera;
  if (names && names->size() < cameras.size()) {
    return make_error("names只有" + std::to_string(names->size()) + "项，少于" + std::to_string(cameras.size()) +
                      "台相机");
  }
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    if (names) cameras[i].name = (*names)[i];
    cameras[i].band_config = BandConfig{default_bands()};
  }
  return xml::camera_model_db_xml(database);
}

// The document replaces the file whole; missing folders on the way are created first.
Result<void> write_document(const std::filesystem::path& target, std::string_view bytes) {
  std::error_code error;
  // A bare name such as out.xml has no parent to create, and the error code then keeps its success
  // value.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  if (error) return make_error(codec::io_failure(error.value()).message);
  return platform::replace_file(target, bytes);
}

Result<std::string> document_text(const CombinedStructs& info, std::uint32_t xml_type,
                                  const std::optional<std::vector<std::string>>& names) {
  if (xml_type == 0) {
    if (const auto* optical = std::get_if<OpticalProperties>(&info)) {
      OpticalProperties stamped = *optical;
      stamped.version = 1.0f;
      return xml::optical_properties_xml(stamped);
    }
  } else if (xml_type == 1) {
    if (const auto* database = std::get_if<CameraModelDB>(&info)) return database_text(*database, names);
  }
  // Indexed by the variant's position, so the order here must follow the alternatives of
  // CombinedStructs. Both an unknown type and a known type with the wrong record end up here.
  static constexpr const char* kinds[] = {"OpticalProperties", "EquipmentInfo", "UserInformation", "CameraModelDB"};
  return make_error("xmlType " + std::to_string(xml_type) + "不能写入" + kinds[info.index()] +
                    "（0写OpticalProperties，1写CameraModelDB）");
}

}  // namespace

std::vector<Band> default_bands() {
  // The last numbers add up to 1: 0.2126 + 0.7152 + 0.0722.
  return {{"Red", 660, 0, 0.2126}, {"Green", 550, 0, 0.7152}, {"Blue", 470, 0, 0.0722}};
}

Result<std::string> write_xml(const CombinedStructs& info, std::uint32_t xml_type, const std::string& path,
                              const std::optional<std::vector<std::string>>& names) {
  const std::filesystem::path target(path);
  if (path.empty() || !target.has_filename()) return own_failure("路径`" + path + "`不是文件路径");
  auto text = document_text(info, xml_type, names);
  if (!text) return own_failure(text.error());
  std::string bytes(kDeclaration);
  bytes += *text;
  // A system failure is passed on as it is, without the log line and prefix that own_failure adds.
  if (auto written = write_document(target, bytes); !written) return make_error(written.error());
  return std::string("写入xml文件成功");
}

}  // namespace norva::handler::camera_xml
