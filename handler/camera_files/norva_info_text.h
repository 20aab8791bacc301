// The camera's information file SYSTEM/norva.info: "Key:value" lines, the first line being the
// firmware text. Its model name is brought to the configuration table's form and the model's
// configuration row is attached.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/norva_info/norva_info.h"

namespace norva::handler::camera_files {

// The record of the file's text (UTF-8): trimmed, "Firmware:" put before the first line, every
// "key:value" line with one of the ten keys stored (the last of a key wins). `model` as written.
Norvainfo parse_norva_info_text(std::string_view text);

// Brings a PSDK model name to the table's display name, using the version for the 2023 and 2024
// variants; logs a name that then does not parse.
void normalize_psdk_model(Norvainfo& info);

// Reads the file and completes the record: normalised model, configuration row and life cycle
// from CAMERA_CONFIGS. Nothing when the file cannot be read or is not UTF-8 (logged).
std::optional<Norvainfo> read_norva_info(const std::filesystem::path& path);

// `text` without Unicode white space at both ends.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace norva::handler::camera_files
