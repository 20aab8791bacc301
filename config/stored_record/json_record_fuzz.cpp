// Fuzzes the stored-record reader: any bytes read as a flight, a project and a route must give a
// record or a failure text; a record that reads is written in its stored form and reads back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/codec/codec.h"
#include "config/stored_record/json_record.h"

namespace {

template <class T>
void check(std::string_view text) {
  norva::codec::TextReader reader(text);
  T record{};
  if (!norva::codec::read_document(reader, record)) {
    if (reader.failure().message.empty()) __builtin_trap();
    return;
  }
  const std::string stored = norva::stored_record_text(norva::JsonRecord{record});
  const auto back = norva::codec::read_text<T>(stored);
  if (!back.ok() || !(*back == record)) __builtin_trap();
  std::string envelope;
  norva::serialize_json_record(norva::JsonRecord{record}, envelope);
  if (!norva::codec::Json::accept(envelope)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check<norva::FlightInfo>(text);
  check<norva::ProjectInfo>(text);
  check<norva::WayLineMission>(text);
  return 0;
}
