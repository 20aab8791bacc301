// The installation's settings (resources/config/Settings.toml) with the user's configuration.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "config/codec/codes.h"
#include "config/codec/record.h"
#include "config/result.h"
#include "config/settings/user_config.h"

namespace norva {

enum class SoftwareKind : std::uint8_t { Common = 0, Tarvik = 1, Dji = 2 };

struct SettingsConfig {
  std::optional<UserConfig> user_config;
  std::string language;
  std::string theme;
  SoftwareKind software = SoftwareKind::Common;
  std::optional<bool> create_mrk;
  std::optional<bool> show_puzzle;
  std::optional<bool> show_wayline;
  std::optional<bool> show_posing;
  std::optional<bool> show_accurate_surface;
  std::optional<bool> show_vertical;
  std::optional<bool> show_scale_tools;
  std::optional<bool> show_calculator;
  std::optional<bool> show_arrange;
  std::optional<bool> show_metadata;
  std::optional<bool> show_convert_opt;
  std::optional<bool> show_setup_engine;
  std::optional<bool> show_mark_parser;
  std::optional<bool> show_contact;
  std::optional<bool> show_feedback;
  std::optional<bool> show_help;
  std::optional<bool> show_about;
  std::optional<bool> oem;
  std::string oem_name_cn;
  std::string oem_name_en;

  bool operator==(const SettingsConfig&) const = default;
};

// Reads a Settings.toml document: its root table as a SettingsConfig (keys matched exactly, others
// skipped; "missing field `<key>`" for the first required key absent). TOML kinds are taken as
// they are, without conversion: a text only from a string, a switch only from a boolean, `software`
// only from an integer. Failures: the TOML reader's text with its line and column, or the record's.
Result<SettingsConfig> parse_settings_toml(std::string_view text);
// The same for the file at `path` (a missing file fails with the system's text).
Result<SettingsConfig> read_settings_file(const std::filesystem::path& path);

// The record as diagnostic text: the type name and every field by key in declared order, codes by
// their names, none as "None", the token replaced by a fixed mask.
std::string settings_debug_text(const SettingsConfig& settings);
std::string user_config_debug_text(const std::optional<UserConfig>& config);

// What the diagnostic text shows in place of a token.
inline constexpr std::string_view kTokenMask = "******";

}  // namespace norva

template <>
struct norva::codec::IntCodeInfo<norva::SoftwareKind> {
  static constexpr std::array<std::uint8_t, 3> values{0, 1, 2};
};

template <>
struct norva::codec::Codec<norva::SettingsConfig> : norva::codec::RecordCodec<norva::SettingsConfig> {};
extern template struct norva::codec::RecordCodec<norva::SettingsConfig>;
