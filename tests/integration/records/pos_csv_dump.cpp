// Test tool: reads a camera POS file with the program's CSV reader and prints one line per data
// row, "OK\t<fields as a JSON array>" or "ERR\t<failure text as a JSON string>", so that a script
// can hold the rows against another CSV reading of the same file.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "config/image_position/pos_record.h"

namespace {

std::string json_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string value(const std::string& text) { return json_quoted(text); }
std::string value(double number) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "f:%.17g", number);
  return json_quoted(buffer);
}
std::string value(bool flag) { return flag ? "true" : "false"; }
std::string value(std::uint32_t number) { return std::to_string(number); }
std::string value(norva::CameraNumber camera) { return std::to_string(static_cast<int>(camera)); }
template <typename T>
std::string value(const std::optional<T>& maybe) {
  return maybe ? value(*maybe) : "null";
}

template <typename... Fields>
std::string array(const Fields&... fields) {
  std::string out = "[";
  ((out += value(fields), out += ','), ...);
  out.back() = ']';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pos_csv_dump FILE\n";
    return 2;
  }
  std::string out;
  const auto read = norva::csv::read_csv_file(argv[1], norva::pos_record_csv(), [&](auto&& row) {
    if (!row.ok()) {
      out += "ERR\t" + json_quoted(row.error()) + "\n";
      return;
    }
    const norva::PosRecord& r = row.value();
    out += "OK\t" + array(r.id, r.camera, r.group, r.lat, r.lon, r.abs_alt, r.rlt_alt, r.x_pitch, r.x_roll, r.x_yaw,
                          r.yaw, r.pitch, r.roll, r.p_lat, r.p_lon, r.p_abs_alt, r.p_rlt_alt, r.p_pitch, r.p_roll,
                          r.p_roll_cc, r.p_yaw, r.std_lat, r.std_lon, r.std_hgt, r.q, r.date, r.time, r.cam_model,
                          r.aircraft_type, r.debug, r.file_name, r.path, r.directory, r.photogroup_name,
                          r.includes, r.filter, r.temperature) +
           "\n";
  });
  if (!read.ok()) {
    std::cerr << read.error() << "\n";
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
