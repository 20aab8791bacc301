// One record of the user-data store, tagged with its kind: a flight, a project or a route. The
// kind code is the store folder's index and what the front end asks `read_json` for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/flights/flight_info.h"
#include "config/project/project_info.h"
#include "config/result.h"
#include "config/wayline/wayline_mission.h"

namespace norva {

enum class JsonKind : std::uint32_t { flight = 0, project = 1, wayline = 2 };

struct JsonRecord {
  std::variant<FlightInfo, ProjectInfo, WayLineMission> record;

  JsonKind kind() const { return static_cast<JsonKind>(record.index()); }
  bool operator==(const JsonRecord&) const = default;
};

// The key of a kind in the written envelope: flight "A", project "B", route "C".
std::string_view json_record_key(JsonKind kind);

// {"<key>":<the record, compact>}, appended to `out`.
void serialize_json_record(const JsonRecord& record, std::string& out);
// A list of envelopes as one compact array ("[]" when empty).
std::string serialize_json_records(const std::vector<JsonRecord>& records);

// The record in the indented form of its stored file.
std::string stored_record_text(const JsonRecord& record);

// Reads the file at `path` as a record of kind `kind` (0 flight, 1 project, 2 route) through an
// 8192-byte buffer: the record in object or array form, then only whitespace. A kind outside 0..2
// fails with "json类型错误" before the file is opened; an open failure gives the system's text;
// every reading failure ends with " at line L column C".
Result<JsonRecord> parse_json_record(const std::filesystem::path& path, std::uint32_t kind);

}  // namespace norva
