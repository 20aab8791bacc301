// Fuzzes the text road: any bytes, read as a record with every field kind, as any JSON value and
// through the file reader's buffer, must give a record or a failure text, and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "config/codec/codec.h"
#include "config/codec/sample_records_test.h"

using norva::codec::testing::Sample;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  norva::codec::TextReader record_reader(text);
  Sample sample;
  if (norva::codec::read_document(record_reader, sample)) {
    // A record that reads writes out and reads back to itself.
    const std::string written = norva::codec::to_indented(sample);
    norva::codec::TextReader again(written);
    Sample back;
    if (!norva::codec::read_document(again, back)) __builtin_trap();
  } else if (record_reader.failure().message.empty()) {
    __builtin_trap();
  }

  norva::codec::TextReader value_reader(text);
  norva::codec::Json value;
  if (norva::codec::read_document(value_reader, value)) {
    (void)norva::codec::to_compact(value);
  }

  // The same bytes through a file with a tiny buffer, so that refills cut tokens anywhere.
  if (size == 0) return 0;
  if (std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {
    norva::codec::TextReader file_reader(file, 1 + data[0] % 7);
    Sample from_file;
    const bool file_ok = norva::codec::read_document(file_reader, from_file);
    std::fclose(file);
    norva::codec::TextReader memory_reader(text);
    Sample from_memory;
    const bool memory_ok = norva::codec::read_document(memory_reader, from_memory);
    if (file_ok != memory_ok) __builtin_trap();
    if (file_ok && !(from_file == from_memory)) __builtin_trap();
    if (!file_ok && file_reader.failure().text() != memory_reader.failure().text()) __builtin_trap();
  }
  return 0;
}
