// What is kept of a POS row that could not be read, so that it holds its place among the rows of
// its lens: pairing rows with photos by position must never give its photo to another row.
#pragma once

#include <cstddef>
#include <optional>

#include "config/csv/csv_reader.h"
#include "config/csv/csv_record.h"
#include "config/image_position/pos_record.h"

namespace norva::handler::read_photos {

// The row's lens, and its Id and group where they read, with `unreadable` saying where the row
// stands and what could not be read ("POS文件第<line>行无法读取: …"). When its lens does not read
// it is 0: where such a row belongs is worked out from the other rows (see lens_placement.h).
PosRecord unreadable_pos_row(const csv::CsvRow& row, const csv::HeaderPlan& header,
                             std::optional<std::size_t> failed_column);

}  // namespace norva::handler::read_photos
