// Benchmark program: reads a camera POS file into PosRecords as the POS file reader does and
// prints the count of good and failed rows. With --keep every record is also kept in memory.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "config/image_position/pos_record.h"

int main(int argc, char** argv) {
  const bool keep = argc == 3 && std::strcmp(argv[1], "--keep") == 0;
  if (argc != 2 && !keep) {
    std::fprintf(stderr, "usage: read_pos_file [--keep] FILE\n");
    return 2;
  }
  std::ifstream file(argv[argc - 1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot open %s\n", argv[argc - 1]);
    return 1;
  }
  norva::csv::CsvReader reader(file);
  norva::csv::CsvRecordReader<norva::PosRecord> rows(reader, norva::pos_record_csv());
  std::vector<norva::PosRecord> kept;
  std::size_t good = 0;
  std::size_t failed = 0;
  while (auto row = rows.next()) {
    if (!row->ok()) {
      ++failed;
      continue;
    }
    ++good;
    if (keep) kept.push_back(std::move(row->value()));
  }
  std::printf("%zu rows, %zu failed\n", good, failed);
  return 0;
}
