// Fuzzes the reading of a decrypted workbook package: any bytes give rows or a failure, and every
// row maps without touching memory it does not own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/camera_workbook/camera_workbook.h"
#include "config/codec/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const norva::WorkbookLoad load = norva::rows_of_package(std::string_view(reinterpret_cast<const char*>(data), size));
  if (load.failure != norva::WorkbookLoad::Failure::none && !load.rows.empty()) __builtin_trap();
  (void)norva::codec::to_compact(load.rows);
  return 0;
}
