// Splitting a POS text file into rows of cells, and writing the POS export file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/flights/export_pos.h"
#include "config/image_position/record_lists.h"
#include "config/result.h"

namespace norva::handler::camera_data {

using Rows = std::vector<std::vector<std::string>>;

struct SplitPos {
  Rows body;  // the rows after the head
  Rows head;  // the first `ignore` rows (all of them when the file has fewer)
};

// The split type of the command's code: 1 semicolon, 2 space, 3 tab, anything else comma.
SplitType split_type_of(std::uint8_t code);

// The first `ignore` lines (all of them when the file has fewer) apart from the rest, every line
// cut into its fields by split_lines_into_fields.
SplitPos split_rows(std::vector<std::string> lines, std::uint32_t ignore, SplitType type);

// The lines of the file at `path` split as above (the command answers [body rows, head rows]). A
// file that cannot be read is logged and answers two empty lists.
SplitPos split_pos_by_line(const std::string& path, std::uint32_t ignore, std::uint8_t split_type);

// The POS export CSV at `path`; a failure is answered with its text.
Result<void> export_pos_file(const std::string& path, const std::vector<ExportPOS>& data);

}  // namespace norva::handler::camera_data
