// The camera configuration workbook: an encrypted workbook (xls, xlsx, xlsb or ods) whose sheet
// "config" holds one camera model a row after a header row.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/structure/camera_config.h"
#include "config/xlsx_reader/cells.h"

namespace norva {

// One row, cells from 0 (missing cells read as empty). Never fails: a cell of the wrong kind gives
// its member's default, an unknown model NORVAT587PRO.
CameraConfig camera_config_from_row(const std::vector<xlsx::Cell>& row);

struct WorkbookLoad {
  enum class Failure { none, decrypt, open };
  std::vector<CameraConfig> rows;  // empty on any failure, or without a readable sheet "config"
  Failure failure = Failure::none;
  std::string error;  // the failure's text (never holds the password)
  std::vector<std::string> unknown_labels;  // labels that name no camera model (given NORVAT587PRO)
};

// Decrypts the file with `password`, opens it as a workbook of the first format that fits (xls,
// xlsx, xlsb, ods) and maps every row of the sheet "config" after the first.
WorkbookLoad load_config_workbook(const std::filesystem::path& path, std::string_view password);

// The same, from the decrypted package bytes.
WorkbookLoad rows_of_package(std::string_view package);

}  // namespace norva
