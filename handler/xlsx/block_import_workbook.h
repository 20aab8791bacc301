// The photo import workbook through which the photogrammetry engine takes over a copied flight:
// sheets "Photogroups", "Photos", "ControlPoints" and "Options", saved once into a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/position_row/filter_pos.h"
#include "config/result.h"
#include "config/xml_type/optical_properties.h"

namespace norva::handler::xlsx {

// Writes the workbook for `rows` into `folder` under the name of block_import_name. The workbook
// goes to a temporary file first and is linked into place only when complete; an existing file of
// the chosen name is never replaced: "(<k>)" is put before ".xlsx", k being the number of entries
// of the folder, raised until the name is free. Without rows it is "BlockImport_.xlsx", replaced.
// A first row without a usable photo number is saved without "_<n>" and logged as a warning.
// Fails with the writer's or the file system's error text; nothing is left behind then.
Result<void> write_block_import_workbook(const std::string& folder, const std::vector<FilterPos>& rows, bool combined,
                                         std::uint64_t flight_count,
                                         const std::vector<OpticalProperties>& photogroups);

}  // namespace norva::handler::xlsx
