// The key/value text builder under arbitrary ids, groups and numbers: a text it gives, split the
// way the calculator splits it, holds exactly the pairs it was built from.
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <optional>
#include <map>
#include <string>
#include <string_view>

#include "handler/pos_calculator/kv_text.h"

namespace {

// Splits on "," and then on "=", dropping empty parts, and keeps a piece only when exactly two
// parts remain. So "Id=7" becomes a pair, while "Id=" leaves one part and "a=b=c" three, and
// neither is kept.
std::map<std::string, std::string> split_like_the_calculator(std::string_view text) {
  std::map<std::string, std::string> pairs;
  std::size_t start = 0;
  while (start <= text.size()) {
    // The minimum turns npos, returned when no comma is left, into the end of the text; start then
    // lands one past the size and ends the loop.
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string_view piece = text.substr(start, end - start);
    std::string parts[3];
    int count = 0;
    std::size_t at = 0;
    // Stopping at three parts keeps the writes inside the array and is enough to tell that the
    // piece is no pair.
    while (at <= piece.size() && count < 3) {
      const std::size_t stop = std::min(piece.find('=', at), piece.size());
      if (stop > at) parts[count++] = std::string(piece.substr(at, stop - at));
      at = stop + 1;
    }
    if (count == 2) pairs[parts[0]] = parts[1];
    start = end + 1;
  }
  return pairs;
}

// Aborts by itself instead of using assert, which a build with NDEBUG would remove.
void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Layout: id length byte, group length byte, camera byte, then doubles, then the texts.
  if (size < 3) return 0;
  norva::FilterPos row;
  // Lengths run from 0 to 15; a zero here leaves the id absent.
  const std::size_t id_length = data[0] % 16;
  const std::size_t group_length = data[1] % 16;
  row.camera = data[2];
  std::size_t at = 3;
  std::optional<double>* numbers[] = {&row.lat, &row.lon, &row.abs_alt, &row.rlt_alt, &row.pitch, &row.roll,
                                      &row.yaw, &row.x_pitch, &row.x_roll, &row.x_yaw, &row.p_lat, &row.p_lon,
                                      &row.p_abs_alt, &row.p_rlt_alt, &row.p_pitch, &row.p_roll, &row.p_yaw};
  for (auto* number : numbers) {
    // A number takes nine bytes, a flag and then the double, so all seventeen end at byte 156.
    // Shorter input leaves the remaining ones absent and its leftover bytes become text.
    if (at + 9 > size) break;
    if (data[at] & 1) {
      double value;
      // Copied bytewise because the address may not be aligned for a double; any bit pattern can
      // come up, NaN and infinities included.
      std::memcpy(&value, data + at + 1, sizeof value);
      *number = value;
    }
    at += 9;
  }
  const std::string_view rest(reinterpret_cast<const char*>(data) + at, size - at);
  if (id_length > 0) row.row_id = std::string(rest.substr(0, id_length));
  // substr throws when its start lies past the end, hence the minimum: with 4 bytes left and an id
  // length of 10, the group is empty.
  row.group_name = std::string(rest.substr(std::min(rest.size(), id_length), group_length));
  row.debug = std::string(rest);

  const auto text = norva::handler::pos_calculator::calculator_kv_text(row);
  const bool splits = (row.row_id && row.row_id->find_first_of(",=") != std::string::npos) ||
                      row.group_name.find_first_of(",=") != std::string::npos;
  // The two must differ: a separator in the id or group has to give an error, and a row without
  // one has to give text.
  check(text.ok() != splits);
  if (!text.ok()) return 0;
  const auto pairs = split_like_the_calculator(*text);
  static const std::string kAllowed[] = {"Id", "Camera", "Group", "Lat", "Lon", "AbsAlt", "RltAlt",
                                         "Pitch", "Roll", "Yaw", "X_Pitch", "X_Roll", "X_Yaw", "P_Lat",
                                         "P_Lon", "P_AbsAlt", "P_RltAlt", "P_Pitch", "P_Roll", "P_Yaw"};
  for (const auto& [key, value] : pairs) {
    bool known = false;
    for (const auto& allowed : kAllowed) known = known || key == allowed;
    check(known);
  }
  check(pairs.at("Camera") == std::to_string(row.camera));
  // An empty id is written as "Id=", which the splitter drops, so at() would throw for it; the
  // group below needs the same guard.
  if (row.row_id && !row.row_id->empty()) check(pairs.at("Id") == *row.row_id);
  if (!row.group_name.empty()) check(pairs.at("Group") == row.group_name);
  const char* names[] = {"Lat", "Lon", "AbsAlt", "RltAlt", "Pitch", "Roll", "Yaw", "X_Pitch", "X_Roll",
                         "X_Yaw", "P_Lat", "P_Lon", "P_AbsAlt", "P_RltAlt", "P_Pitch", "P_Roll", "P_Yaw"};
  // Names and numbers are matched by index, so both arrays must keep the same order.
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    const auto& number = *numbers[i];
    const auto found = pairs.find(names[i]);
    if (!number || !std::isfinite(*number)) {
      check(found == pairs.end());
      continue;
    }
    // Exact equality is meant: the written digits must read back as the very same double.
    check(found != pairs.end() && std::strtod(found->second.c_str(), nullptr) == *number);
  }
  return 0;
}
