// Where a POS row whose lens cell did not read belongs. Rows are paired with the photos of their
// lens by position, so such a row must stand among its own lens's rows, or the rows of its lens
// take one another's photos. A row is placed only where the other rows leave one lens for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/image_position/pos_record.h"

namespace norva::handler::read_photos {

// A row whose lens is not known (an unreadable row with lens 0).
bool lens_unknown(const PosRecord& row);

// The lenses a row without lens can belong to: when its group reads and some lenses of the file
// have no row of that group, those lenses; otherwise every lens of the file.
std::set<std::uint32_t> possible_lenses(const std::vector<PosRecord>& rows, const PosRecord& row);

// Places each row without lens whose group leaves exactly one lens for it (and that is the group's
// only row without lens) in that lens, where it stands in the file.
void place_rows_by_group(std::vector<PosRecord>& rows);

// For each lens, its photos that no row of a known lens accounts for (photos less rows); none where
// the photos are not known.
using SparePhotos = std::array<std::optional<std::int64_t>, 5>;

// The rows of each known lens.
std::array<std::size_t, 5> lens_row_counts(const std::vector<PosRecord>& rows);

// Places the one row without lens left in the file in the one lens that has a photo to spare,
// when that lens has exactly one and the row can belong to it.
void place_row_by_photo_count(std::vector<PosRecord>& rows, const SparePhotos& spare);

// For each lens, the last row of the file (its index) whose lens is still not known but may be that
// lens, and the text that says why a photo of that lens cannot be given a row: the rows of the lens
// before it cannot be told to pair with their own photos. A lens whose photos are all accounted
// for by rows lost none: such a row is not its row (a row no lens has a photo to spare for is no
// shot's row at all).
struct UnknownLensRows {
  std::array<std::optional<std::size_t>, 5> last;
  std::array<std::string, 5> reason;
};
UnknownLensRows unknown_lens_rows(const std::vector<PosRecord>& rows, const SparePhotos& spare);

}  // namespace norva::handler::read_photos
