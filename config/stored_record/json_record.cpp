#include "config/stored_record/json_record.h"

#include "config/codec/codec.h"

namespace norva {
namespace {

template <class T>
Result<JsonRecord> read_record(const std::filesystem::path& path) {
  JsonRecord out{T{}};
  codec::Failure failure;
  if (!codec::read_file_into(path, std::get<T>(out.record), failure)) return make_error(failure.text());
  return out;
}

}  // namespace

std::string_view json_record_key(JsonKind kind) {
  switch (kind) {
    case JsonKind::flight: return "A";
    case JsonKind::project: return "B";
    case JsonKind::wayline: return "C";
  }
  return "";
}

void serialize_json_record(const JsonRecord& record, std::string& out) {
  codec::Writer writer(out, codec::Style::compact);
  writer.begin_object();
  writer.key(json_record_key(record.kind()));
  std::visit([&](const auto& value) { codec::write(writer, value); }, record.record);
  writer.end_object();
}

std::string serialize_json_records(const std::vector<JsonRecord>& records) {
  std::string out = "[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Records of one folder tend to be alike: room for all of them at the first one's size, so that
    // a large reply is not copied and faulted in again at every doubling.
    if (i == 1) out.reserve(out.size() * records.size() + out.size() / 4);
    if (i > 0) out += ',';
    serialize_json_record(records[i], out);
  }
  out += ']';
  return out;
}

std::string stored_record_text(const JsonRecord& record) {
  return std::visit([](const auto& value) { return codec::to_indented(value); }, record.record);
}

Result<JsonRecord> parse_json_record(const std::filesystem::path& path, std::uint32_t kind) {
  switch (kind) {
    case 0: return read_record<FlightInfo>(path);
    case 1: return read_record<ProjectInfo>(path);
    case 2: return read_record<WayLineMission>(path);
    default: return make_error("json类型错误");
  }
}

}  // namespace norva
