/*
 * Turns one row into a single line of comma-joined pairs, refusing text that holds a separator
 * before anything is written. The pairs are appended to one string in a fixed order, and the
 * numbers pass through a filter that leaves out the absent and the non-finite.
 */
#include "handler/pos_calculator/kv_text.h"

#include <cmath>
#include <optional>

#include "config/codec/float_text.h"

namespace norva::handler::pos_calculator {
namespace {

// The comma goes before the new pair and only when something is already there, so the text begins
// with "Camera=" when the row has no Id.
void add_pair(std::string& out, const char* key, std::string_view value) {
  if (!out.empty()) out += ',';
  out += key;
  out += '=';
  out += value;
}

void add_number(std::string& out, const char* key, const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return;
  add_pair(out, key, codec::float_text(*value));
}

// Both separators count: a comma would start a new pair, an equals sign would add a part to its
// own.
bool breaks_pairs(std::string_view text) { return text.find_first_of(",=") != std::string_view::npos; }

}  // namespace

Result<std::string> calculator_kv_text(const FilterPos& row) {
  if ((row.row_id && breaks_pairs(*row.row_id)) || breaks_pairs(row.group_name)) {
    return Error{"Id或Group含有“,”或“=”: Id " + row.row_id.value_or("") + ", Group " + row.group_name};
  }
  std::string out;
  if (row.row_id) add_pair(out, "Id", *row.row_id);
  add_pair(out, "Camera", std::to_string(row.camera));
  add_pair(out, "Group", row.group_name);
  add_number(out, "Lat", row.lat);
  add_number(out, "Lon", row.lon);
  add_number(out, "AbsAlt", row.abs_alt);
  add_number(out, "RltAlt", row.rlt_alt);
  add_number(out, "Pitch", row.pitch);
  add_number(out, "Roll", row.roll);
  add_number(out, "Yaw", row.yaw);
  add_number(out, "X_Pitch", row.x_pitch);
  add_number(out, "X_Roll", row.x_roll);
  add_number(out, "X_Yaw", row.x_yaw);
  add_number(out, "P_Lat", row.p_lat);
  add_number(out, "P_Lon", row.p_lon);
  add_number(out, "P_AbsAlt", row.p_abs_alt);
  add_number(out, "P_RltAlt", row.p_rlt_alt);
  add_number(out, "P_Pitch", row.p_pitch);
  add_number(out, "P_Roll", row.p_roll);
  add_number(out, "P_Yaw", row.p_yaw);
  return out;
}

}  // namespace norva::handler::pos_calculator
