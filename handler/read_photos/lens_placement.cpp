/*
 * Finds the lens of POS rows whose lens cell did not read, first from the groups and then from the
 * photo counts. place_rows_by_group changes the rows, so row counts, and the spare photos worked
 * out from them, must be taken after it. place_row_by_photo_count then settles a single row left
 * over, and unknown_lens_rows reports what is still open. Lenses run from 1 to 5 and index the
 * arrays as lens - 1.
 */
#include "handler/read_photos/lens_placement.h"

#include <algorithm>
#include <map>
#include <string>

namespace norva::handler::read_photos {
namespace {

std::uint32_t lens_of(const PosRecord& row) { return static_cast<std::uint32_t>(row.camera); }

bool known_lens(const PosRecord& row) { return lens_of(row) >= 1 && lens_of(row) <= 5; }

std::set<std::uint32_t> lenses_of_file(const std::vector<PosRecord>& rows) {
  std::set<std::uint32_t> lenses;
  for (const PosRecord& row : rows) {
    if (known_lens(row)) lenses.insert(lens_of(row));
  }
  return lenses;
}

// The lenses of the file that have no row of `group`.
std::set<std::uint32_t> lenses_without(const std::vector<PosRecord>& rows, const std::string& group) {
  std::set<std::uint32_t> lenses = lenses_of_file(rows);
  for (const PosRecord& row : rows) {
    if (known_lens(row) && row.group == group) lenses.erase(lens_of(row));
  }
  return lenses;
}

}  // namespace

// A row that did read but has a lens outside 1 to 5 is not unknown: it is never placed, counted or
// reported.
bool lens_unknown(const PosRecord& row) { return row.unreadable && !known_lens(row); }

std::set<std::uint32_t> possible_lenses(const std::vector<PosRecord>& rows, const PosRecord& row) {
  std::set<std::uint32_t> lenses = row.group.empty() ? std::set<std::uint32_t>{} : lenses_without(rows, row.group);
  // When the group already has a row of every lens, it rules nothing out, so all lenses of the
  // file stay possible.
  return lenses.empty() ? lenses_of_file(rows) : lenses;
}

// With lenses 1, 2 and 3 in the file and a group holding rows of 1 and 3 and one unknown row, that
// row goes to lens 2. Two unknown rows in the group would both stay, as nothing tells which is
// which.
void place_rows_by_group(std::vector<PosRecord>& rows) {
  std::map<std::string, std::size_t> unknown_in_group;
  for (const PosRecord& row : rows) {
    if (lens_unknown(row) && !row.group.empty()) ++unknown_in_group[row.group];
  }
  // Decided on the rows as read, then placed: a placed row takes no lens from another.
  std::vector<std::pair<std::size_t, std::uint32_t>> placed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PosRecord& row = rows[i];
    if (!lens_unknown(row) || row.group.empty() || unknown_in_group[row.group] != 1) continue;
    const std::set<std::uint32_t> without_row = lenses_without(rows, row.group);
    if (without_row.size() == 1) placed.emplace_back(i, *without_row.begin());
  }
  for (const auto& [i, lens] : placed) rows[i].camera = static_cast<CameraNumber>(lens);
}

std::array<std::size_t, 5> lens_row_counts(const std::vector<PosRecord>& rows) {
  std::array<std::size_t, 5> counts{};
  for (const PosRecord& row : rows) {
    if (known_lens(row)) ++counts[lens_of(row) - 1];
  }
  return counts;
}

void place_row_by_photo_count(std::vector<PosRecord>& rows, const SparePhotos& spare) {
  const auto unknown = std::find_if(rows.begin(), rows.end(), lens_unknown);
  // A second unknown row ends it: one spare photo could belong to either.
  if (unknown == rows.end() || std::find_if(unknown + 1, rows.end(), lens_unknown) != rows.end()) return;
  std::optional<std::uint32_t> short_lens;
  for (std::uint32_t lens = 1; lens <= 5; ++lens) {
    const auto photos = spare[lens - 1];
    // A lens with an unknown photo count is passed over, not treated as a conflict.
    if (!photos || *photos <= 0) continue;
    if (short_lens || *photos != 1) return;  // not one lens one row short
    short_lens = lens;
  }
  if (short_lens && possible_lenses(rows, *unknown).contains(*short_lens)) {
    unknown->camera = static_cast<CameraNumber>(*short_lens);
  }
}

UnknownLensRows unknown_lens_rows(const std::vector<PosRecord>& rows, const SparePhotos& spare) {
  UnknownLensRows unknown;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!lens_unknown(rows[i])) continue;
    for (const std::uint32_t lens : possible_lenses(rows, rows[i])) {
      // Only a known count of 0 or less rules a lens out; an unknown count keeps it possible.
      if (spare[lens - 1] && *spare[lens - 1] <= 0) continue;
      // Rows are visited in file order, so a later row overwrites an earlier one and the last
      // remains, with its own reason.
      unknown.last[lens - 1] = i;
      unknown.reason[lens - 1] = *rows[i].unreadable + "; 无法确定该行属于哪个镜头,此照片对应的POS行无法确定";
    }
  }
  return unknown;
}

}  // namespace norva::handler::read_photos
