// Benchmark program: reads a camera POS file into PosRecords as the POS file reader does and
// prints the count of good and failed rows. With --keep every record is also kept in memory.
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/image_position/pos_record.h"

int main(int argc, char** argv) {
  const bool keep = argc == 3 && std::strcmp(argv[1], "--keep") == 0;
  if (argc != 2 && !keep) {
    std::fprintf(stderr, "usage: read_pos_file [--keep] FILE\n");
    return 2;
  }
  std::vector<norva::PosRecord> kept;
  std::size_t good = 0;
  std::size_t failed = 0;
  const auto read = norva::csv::read_csv_file(argv[argc - 1], norva::pos_record_csv(), [&](auto&& row) {
    if (!row.ok()) {
      ++failed;
      return;
    }
    ++good;
    if (keep) kept.push_back(std::move(row.value()));
  });
  if (!read.ok()) {
    std::fprintf(stderr, "%s\n", read.error().c_str());
    return 1;
  }
  std::printf("%zu rows, %zu failed\n", good, failed);
  return 0;
}
