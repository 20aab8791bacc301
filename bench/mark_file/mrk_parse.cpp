// mrk_parse --write FILE N: writes N mark records (five lenses, valid times and positions).
// mrk_parse FILE: parses the file as the command does and prints the row count and a checksum.
// mrk_parse --best-of N FILE: the same, then the best time of N parses in milliseconds (file read,
// rows built and released), for comparing the parse without the process around it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "handler/mark_file_parser/geodesy.h"
#include "handler/mark_file_parser/mrk_files.h"
#include "handler/mark_file_parser/mrk_record.h"

using namespace norva::handler::mark_file;

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write") {
    const long count = std::atol(argv[3]);
    std::string bytes;
    for (long i = 0; i < count; ++i) {
      MrkRecord record;
      record.lens = static_cast<std::uint8_t>(1 + i % 5);
      record.trigger = static_cast<std::uint16_t>(i / 5);
      record.gps_seconds = 1398564000.0 + static_cast<double>(i);
      const Ecef p = geodetic_to_ecef((22.5 + i * 1e-6) * 0.017453292519943295, (113.9 + i * 1e-6) * 0.017453292519943295,
                                      100 + (i % 97) * 0.125, wgs84());
      record.x = p.x;
      record.y = p.y;
      record.z = p.z;
      record.roll = static_cast<std::int16_t>(i % 300);
      record.pitch = -9000;
      record.yaw = static_cast<std::int16_t>(i % 36000 - 18000);
      record.rtk = 4;
      pack_mrk_record(record, bytes);
    }
    std::ofstream(argv[2], std::ios::binary) << bytes;
    return 0;
  }
  int runs = 0;
  if (argc == 4 && std::string(argv[1]) == "--best-of") {
    runs = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: mrk_parse [--best-of N] FILE | mrk_parse --write FILE N\n");
    return 2;
  }
  auto rows = parse_mrk_file(argv[1]);
  if (!rows) {
    std::fprintf(stderr, "%s\n", rows.error().c_str());
    return 1;
  }
  double sum = 0;
  for (const auto& row : *rows) sum += row.Lat + row.Lon + *row.AbsAlt;
  std::printf("%zu %.6f\n", rows->size(), sum);
  double best = 1e300;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    { auto again = parse_mrk_file(argv[1]); }
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (runs > 0) std::printf("best of %d: %.2f ms\n", runs, best);
  return 0;
}
