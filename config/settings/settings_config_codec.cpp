/*
 * Ties the settings record to its JSON keys and, separately, turns it into diagnostic text. The
 * field tuple feeds the RecordCodec instantiated here, which reading and writing elsewhere link
 * against. The text side does not walk that tuple: it names its keys by hand and builds from the
 * inside out, the account within the user's configuration within the settings. The token is
 * replaced at the innermost level, so both public text functions get the mask from there.
 */
#include <sstream>

#include "config/codec/record_definition.h"
#include "config/settings/settings_config.h"

template <>
struct norva::codec::RecordInfo<norva::SettingsConfig> {
  using R = norva::SettingsConfig;
  static constexpr std::string_view name = "SettingsConfig";
  // The order is part of the format: written JSON follows it, and of several absent required keys
  // the earliest listed is the one reported. A new member needs an entry here and another in
  // settings_debug_text, which keeps its own list.
  static constexpr auto fields = std::tuple{
      field<&R::user_config>("user_config"),
      field<&R::language>("language"),
      field<&R::theme>("theme"),
      field<&R::software>("software"),
      field<&R::create_mrk>("create_mrk"),
      field<&R::show_puzzle>("show_puzzle"),
      field<&R::show_wayline>("show_wayline"),
      field<&R::show_posing>("show_posing"),
      field<&R::show_accurate_surface>("show_accurate_surface"),
      field<&R::show_vertical>("show_vertical"),
      field<&R::show_scale_tools>("show_scale_tools"),
      field<&R::show_calculator>("show_calculator"),
      field<&R::show_arrange>("show_arrange"),
      field<&R::show_metadata>("show_metadata"),
      field<&R::show_convert_opt>("show_convert_opt"),
      field<&R::show_setup_engine>("show_setup_engine"),
      field<&R::show_mark_parser>("show_mark_parser"),
      field<&R::show_contact>("show_contact"),
      field<&R::show_feedback>("show_feedback"),
      field<&R::show_help>("show_help"),
      field<&R::show_about>("show_about"),
      field<&R::oem>("oem"),
      field<&R::oem_name_cn>("oem_name_cn"),
      field<&R::oem_name_en>("oem_name_en"),
  };
};
// Has to come after the field list above, which the codec is built from.
template struct norva::codec::RecordCodec<norva::SettingsConfig>;

namespace norva {
namespace {

// Diagnostic text of one record: `Name { key: value, ... }`.
class DebugText {
 public:
  explicit DebugText(std::string_view type) {
    out_ += type;
    out_ += " { ";
  }
  // The value goes in as it stands, so callers quote texts first. It may view a temporary string,
  // because its characters are copied into out_ before the call returns. The comma is put before a
  // field, not after it, so none trails at the end.
  DebugText& field(std::string_view key, std::string_view value) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += key;
    out_ += ": ";
    out_ += value;
    return *this;
  }
  // Closes a copy and leaves out_ open. A record without fields would give `Name {  }`, with two
  // spaces.
  std::string done() { return out_ + " }"; }

 private:
  std::string out_;
  bool first_ = true;
};

// Gives the value as a JSON string with its quotes, so an empty text shows as "" and not as a gap.
std::string text(std::string_view value) {
  std::string out;
  codec::append_json_string(out, value);
  return out;
}

std::string optional_text(const std::optional<std::string>& value) {
  return value ? "Some(" + text(*value) + ")" : "None";
}

std::string optional_bool(const std::optional<bool>& value) {
  if (!value) return "None";
  return *value ? "Some(true)" : "Some(false)";
}

// The token is not read at all: the same mask stands there whether it is empty or long, so not
// even its length shows.
std::string user_info_text(const UserInfo& info) {
  return DebugText("UserInfo")
      .field("id", std::to_string(info.id))
      .field("username", optional_text(info.username))
      .field("email", optional_text(info.email))
      .field("phone", optional_text(info.phone))
      .field("token", text(kTokenMask))
      .field("role", user_role_name(info.role))
      .done();
}

std::string_view software_name(SoftwareKind kind) {
  switch (kind) {
    case SoftwareKind::Common: return "Common";
    case SoftwareKind::Tarvik: return "Tarvik";
    case SoftwareKind::Dji: return "Dji";
  }
  // Reached only when the enum holds a number without a name, such as 3 from a cast.
  return "?";
}

}  // namespace

std::string user_config_debug_text(const std::optional<UserConfig>& config) {
  if (!config) return "None";
  return "Some(" +
         DebugText("UserConfig")
             .field("language", text(config->language))
             .field("theme", text(config->theme))
             .field("skip_login", config->skip_login ? "true" : "false")
             .field("cc_engine_path", optional_text(config->cc_engine_path))
             .field("user_info", config->user_info ? "Some(" + user_info_text(*config->user_info) + ")" : "None")
             .field("ignore_version", optional_text(config->ignore_version))
             .done() +
         ")";
}

std::string settings_debug_text(const SettingsConfig& s) {
  return DebugText("SettingsConfig")
      .field("user_config", user_config_debug_text(s.user_config))
      .field("language", text(s.language))
      .field("theme", text(s.theme))
      .field("software", software_name(s.software))
      .field("create_mrk", optional_bool(s.create_mrk))
      .field("show_puzzle", optional_bool(s.show_puzzle))
      .field("show_wayline", optional_bool(s.show_wayline))
      .field("show_posing", optional_bool(s.show_posing))
      .field("show_accurate_surface", optional_bool(s.show_accurate_surface))
      .field("show_vertical", optional_bool(s.show_vertical))
      .field("show_scale_tools", optional_bool(s.show_scale_tools))
      .field("show_calculator", optional_bool(s.show_calculator))
      .field("show_arrange", optional_bool(s.show_arrange))
      .field("show_metadata", optional_bool(s.show_metadata))
      .field("show_convert_opt", optional_bool(s.show_convert_opt))
      .field("show_setup_engine", optional_bool(s.show_setup_engine))
      .field("show_mark_parser", optional_bool(s.show_mark_parser))
      .field("show_contact", optional_bool(s.show_contact))
      .field("show_feedback", optional_bool(s.show_feedback))
      .field("show_help", optional_bool(s.show_help))
      .field("show_about", optional_bool(s.show_about))
      .field("oem", optional_bool(s.oem))
      .field("oem_name_cn", text(s.oem_name_cn))
      .field("oem_name_en", text(s.oem_name_en))
      .done();
}

}  // namespace norva
