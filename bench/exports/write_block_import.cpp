// Writes a photo import workbook of N synthetic rows into FOLDER and prints the writer's wall time
// and the process's peak resident memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "handler/xlsx/block_import_workbook.h"

// Only the writer call is timed, the rows are built before the clock starts. Exit status is 2 for
// a wrong argument count, 1 when the writer reports an error and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_block_import N FOLDER\n");
    return 2;
  }
  const std::size_t count = std::strtoull(argv[1], nullptr, 10);
  std::vector<norva::FilterPos> rows(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto& row = rows[i];
    row.date = "2024.5.12";
    row.file_name = "X_0003_" + std::to_string(i) + ".JPG";
    row.photogroup_name = "x";
    row.directory = "/f/X";
    // Each row moves 1e-6 degrees east, so row 1,000 lies at 114.001 while the latitude stays
    // fixed.
    row.lon = 114.0 + static_cast<double>(i) * 1e-6;
    row.lat = 22.0;
    row.abs_alt = 100.0;
    row.yaw = 1.0;
    row.pitch = -90.0;
    row.roll = 0.5;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto written = norva::handler::xlsx::write_block_import_workbook(argv[2], rows, false, 1, {});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux gives ru_maxrss in KiB, hence the division by 1024 below. The peak covers the whole
  // process, the rows vector included.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%zu rows: %.3f s, peak %ld MiB%s%s\n", count, seconds, usage.ru_maxrss / 1024,
              written.ok() ? "" : ", failed: ", written.ok() ? "" : written.error().c_str());
  return written.ok() ? 0 : 1;
}
