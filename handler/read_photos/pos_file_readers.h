// Readers of position CSV text: a camera POS file, and text already in memory (the calculator's
// answers, a local flight's TransformedPOS file). Rows that do not read are logged and left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/image_position/exact_pos_record.h"
#include "config/image_position/local_pos_record.h"
#include "config/image_position/pos_record.h"
#include "config/result.h"

namespace norva::handler::read_photos {

// The rows of a camera POS file in file order, one a line (a quoted cell may hold line breaks; a
// quote that never closes ends with its line). Logs "当前读取的pos文件为：<path>" once the file is
// open, and one error line per row that does not read. Such a row stays in its place as an
// unreadable row (see unreadable_pos_row); when its lens cell does not read, its lens is worked out
// from its group where it can be (place_rows_by_group), else it stays 0. Fails only when the file
// cannot be opened (not logged).
Result<std::vector<PosRecord>> read_pos_file(const std::string& path);

// The rows of CSV text; a row that does not read is logged ("读取pos失败,报错信息<error>") and left out.
std::vector<ExactPosRecord> read_exact_pos_records(std::string_view text);
std::vector<PosRecord> read_pos_records(std::string_view text);
std::vector<LocalPosRecord> read_local_pos_records(std::string_view text);

}  // namespace norva::handler::read_photos
