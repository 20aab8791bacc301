/*
 * Turns the camera's information text into a record and links it to the configuration table.
 * Reading goes through a UTF-8 check, trimming and splitting into key and value, then model name
 * rewriting and finally the row lookup. The order matters: the decoder assumes valid text, and the
 * lookup needs the rewritten name.
 */
#include "handler/camera_files/norva_info_text.h"

#include <algorithm>
#include <array>

#include "config/camera_model/camera_model.h"
#include "config/codec/utf8.h"
#include "handler/camera_files/camera_file_read.h"
#include "handler/camera_files/camera_options.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_files {
namespace {

using logger::Level;
using logger::log_message;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The code point of the UTF-8 sequence that starts at `p` (valid text) and its length.
char32_t decode_at(std::string_view text, std::size_t p, std::size_t& length) {
  const auto c = static_cast<unsigned char>(text[p]);
  if (c < 0x80) {
    length = 1;
    return c;
  }
  // The lead byte gives the length, and the mask keeps its payload bits. For E3 80 80 the length
  // is 3 and the mask 0x0F, leaving 3; two shifts by six bits make 0x3000, the ideographic space.
  length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  char32_t value = c & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length && p + i < text.size(); ++i) value = (value << 6) | (text[p + i] & 0x3F);
  return value;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Returns a pointer into `info`, valid only as long as the record. Keys match exactly, and an
// unknown key gives null. "Model" is absent because that field is a plain string, handled by the
// parser.
std::optional<std::string>* keyed_field(Norvainfo& info, std::string_view key) {
  if (key == "Firmware") return &info.firmware;
  if (key == "Version") return &info.version;
  if (key == "SN") return &info.sn;
  if (key == "Drone") return &info.drone;
  if (key == "AfterSale") return &info.after_sale;
  if (key == "Focal") return &info.focal;
  if (key == "Language") return &info.language;
  if (key == "BM") return &info.bm;
  if (key == "Shutter") return &info.shutter;
  return nullptr;
}

bool line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t length = 0;
    if (!is_unicode_space(decode_at(text, start, length))) break;
    start += length;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Walks back over continuation bytes (binary 10xxxxxx) to the lead byte, so a multi-byte space
    // is tested and removed as a whole.
    std::size_t lead = end - 1;
    while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    std::size_t length = 0;
    if (!is_unicode_space(decode_at(text, lead, length))) break;
    end = lead;
  }
  // The view points into the caller's text; text made only of white space gives an empty view.
  return text.substr(start, end - start);
}

Norvainfo parse_norva_info_text(std::string_view text) {
  // Trimming comes first, or a leading blank line would leave "Firmware:" without a value. `whole`
  // must stay alive during the loop, as the keys are views into it.
  const std::string whole = "Firmware:" + std::string(trim_unicode_space(text));
  Norvainfo info;
  // Every "key:value" match left to right: a key is a run without ':' or a line end, followed by
  // ':' and a value of at least one character up to the line end.
  std::size_t p = 0;
  const std::size_t n = whole.size();
  while (p < n) {
    if (whole[p] == ':' || line_end(whole[p])) {
      ++p;
      continue;
    }
    std::size_t colon = p;
    while (colon < n && whole[colon] != ':' && !line_end(whole[colon])) ++colon;
    // No colon before the line end: the line is dropped and the scan resumes at its end.
    if (colon == n || whole[colon] != ':') {
      p = colon;
      continue;
    }
    std::size_t end = colon + 1;
    while (end < n && !line_end(whole[end])) ++end;
    // An empty value stores nothing, so a field that is set is never empty and an earlier value of
    // the same key survives.
    if (end == colon + 1) {
      p = colon + 1;
      continue;
    }
    const std::string_view key(whole.data() + p, colon - p);
    std::string value(whole.data() + colon + 1, end - colon - 1);
    if (key == "Model") {
      info.model = std::move(value);
    } else if (auto* field = keyed_field(info, key)) {
      *field = std::move(value);
    }
    // Continuing at the line end keeps further colons in the value: "Drone:a:b" stores "a:b".
    p = end;
  }
  return info;
}

void normalize_psdk_model(Norvainfo& info) {
  std::string& model = info.model;
  // These tests see the name before dashes are replaced, so "PSDK-N612-V3" with version 2023 does
  // not become the 2023 variant.
  if (info.version) {
    if (contains(model, "PSDK N612 V3") && contains(*info.version, "2023")) {
      model = "PSDK N612 V3_2023";
    } else if (contains(model, "NORVA N612 SDK") && contains(*info.version, "2024")) {
      model = "NORVA N612 SDK_2024";
    }
  }
  // "NORVA N612 SDK_2024" also leaves here, as it does not contain "PSDK".
  if (!contains(model, "PSDK")) return;
  std::replace(model.begin(), model.end(), '-', ' ');
  if (contains(model, "单卡口")) model = "PSDK N612";
  const auto parsed = parse_camera_model(model);
  if (parsed) {
    model = camera_model_display_name(*parsed);
  } else {
    // The name stays as rewritten so far, with its dashes already turned into spaces.
    log_message(Level::error, "相机型号不匹配：" + parsed.error());
  }
}

std::optional<Norvainfo> read_norva_info(const std::filesystem::path& path) {
  log_message(Level::info, "开始读取Norva.info");
  const auto bytes = read_camera_file(path);
  // Validity is checked before parsing because decode_at relies on well-formed sequences.
  if (!bytes || !codec::utf8::is_valid(*bytes)) {
    log_message(Level::error, "读取Norva.info失败");
    log_message(Level::info, "解析 Norva.info 文件完成！");
    return std::nullopt;
  }
  Norvainfo info = parse_norva_info_text(*bytes);
  normalize_psdk_model(info);
  log_message(Level::info, "开始解析camera model,匹配配置文件");
  const auto model = parse_camera_model(info.model);
  if (!model) {
    log_message(Level::error, "camera model与配置文件不匹配：" + model.error());
  } else if (auto row = find_camera_config(*model)) {
    // A model that parses but has no row leaves both fields unset, and nothing is logged for it.
    info.life_cycle = row->life_cycle;
    info.camera_config = std::move(row);
  }
  log_message(Level::info, "解析 Norva.info 文件完成！");
  return info;
}

}  // namespace norva::handler::camera_files
