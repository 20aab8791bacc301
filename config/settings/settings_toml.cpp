// Settings.toml through toml++: the document becomes a JSON value of the same kinds, which the
// record codec then reads like any command argument.
#include <cerrno>
#include <fstream>
#include <sstream>

#include <toml++/toml.h>

#include "config/codec/failure.h"
#include "config/settings/settings_config.h"

namespace norva {
namespace {

codec::Json to_json(const toml::node& node);

codec::Json table_to_json(const toml::table& table) {
  codec::Json out = codec::Json::object();
  for (const auto& [key, value] : table) out[std::string(key.str())] = to_json(value);
  return out;
}

// Dates and times have no JSON kind: they stay a value of their own that no field accepts.
codec::Json date_time_value(const toml::node& node) {
  std::ostringstream text;
  node.visit([&](const auto& value) { text << value; });
  return codec::Json{{"toml date-time", text.str()}};
}

codec::Json to_json(const toml::node& node) {
  if (const auto* table = node.as_table()) return table_to_json(*table);
  if (const auto* array = node.as_array()) {
    codec::Json out = codec::Json::array();
    for (const auto& element : *array) out.push_back(to_json(element));
    return out;
  }
  if (const auto* s = node.as_string()) return codec::Json(s->get());
  if (const auto* i = node.as_integer()) return codec::Json(i->get());
  if (const auto* f = node.as_floating_point()) return codec::Json(f->get());
  if (const auto* b = node.as_boolean()) return codec::Json(b->get());
  return date_time_value(node);
}

}  // namespace

Result<SettingsConfig> parse_settings_toml(std::string_view text) {
  toml::table table;
  try {
    table = toml::parse(text);
  } catch (const toml::parse_error& error) {
    const auto& where = error.source().begin;
    return make_error(std::string(error.description()) + " at line " + std::to_string(where.line) + " column " +
                      std::to_string(where.column));
  }
  return codec::read_value<SettingsConfig>(table_to_json(table));
}

Result<SettingsConfig> read_settings_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return make_error(codec::io_failure(errno).message);
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return make_error(codec::io_failure(errno).message);
  return parse_settings_toml(content.str());
}

}  // namespace norva
