// Fuzz target: any bytes through the CSV reader into every CSV record type. Reading a text held
// in memory and the same text streamed in small chunks must give the same rows and failures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/image_position/drone_table.h"
#include "config/image_position/exact_pos_record.h"
#include "config/image_position/local_pos_record.h"
#include "config/image_position/pos_record.h"

namespace {

template <typename R>
std::vector<std::string> outcomes(norva::csv::CsvReader& reader, norva::csv::CsvRecordType<R> type) {
  std::vector<std::string> out;
  norva::csv::CsvRecordReader<R> rows(reader, type);
  while (auto row = rows.next()) out.push_back(row->ok() ? std::string("ok") : row->error());
  return out;
}

template <typename R>
void check(std::string_view text, norva::csv::CsvRecordType<R> type, std::size_t chunk) {
  norva::csv::CsvReader in_memory(text);
  const auto a = outcomes(in_memory, type);
  std::istringstream stream{std::string(text)};
  norva::csv::CsvReader streamed(stream, chunk);
  const auto b = outcomes(streamed, type);
  if (a != b) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t chunk = 3 + (size % 7);
  check(text, norva::pos_record_csv(), chunk);
  check(text, norva::local_pos_record_csv(), chunk);
  check(text, norva::exact_pos_record_csv(), chunk);
  check(text, norva::drone_table_csv(), chunk);
  return 0;
}
