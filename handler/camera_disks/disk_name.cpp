/*
 * Turns volume display names into camera disk labels, maps labels to view indices and answers
 * looser yes/no questions about a label. check_disk_name cuts off one leading digit and a
 * bracketed device name, then looks the rest up in a fixed list or for a model name, letter case
 * included. The yes/no tests search for parts of the text instead and differ in which parts ignore
 * letter case, so a name can pass one and fail another.
 */
#include "handler/camera_disks/disk_name.h"

#include <algorithm>
#include <array>

#include "handler/camera_disks/unicode_pattern.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_disks {
namespace {

using logger::Level;
using logger::log_message;

constexpr std::string_view kDiskNamePattern = R"(^\d?\s*(\w+)\s*(\(\w+:\))?$)";

// The pattern has already taken one leading digit, so "1前视" is looked up as "前视" and "11前视" as
// "1前视".
constexpr std::array<std::string_view, 16> kLabels = {"GPS",  "Down", "Back", "Left", "Front", "Right",
                                                      "前视", "右视", "下视", "后视", "左视",  "1前视",
                                                      "2右视", "3下视", "4后视", "5左视"};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The bytes of multi-byte UTF-8 characters lie outside a to z, so Chinese labels pass through
    // unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<std::string> check_disk_name(std::string_view name) {
  log_message(Level::info, "传入的磁盘名----" + std::string(name));
  static const UnicodePattern pattern(kDiskNamePattern);
  if (pattern.error()) {
    log_message(Level::error, "生成正则校验失败，" + *pattern.error());
    return std::nullopt;
  }
  const auto groups = pattern.first_match(name);
  if (!groups) {
    // Only names the pattern refuses get here: "NORVA-01" fails on the hyphen and is returned
    // whole, whereas plain "NORVA" fits the pattern and is judged by the list below.
    if (contains(name, "NORVA")) return std::string(name);
    log_message(Level::warn, "磁盘名称校验不成功" + std::string(name) + "，返回结果为 None");
    return std::nullopt;
  }
  const std::string label((*groups)[1].value_or(std::string_view()));
  const bool listed = std::find(kLabels.begin(), kLabels.end(), label) != kLabels.end();
  if (listed || contains(label, "NR836") || contains(label, "NT913")) return label;
  log_message(Level::warn, label + "不在列表中，返回结果为 None");
  return std::nullopt;
}

std::uint32_t view_index(std::string_view label) {
  struct View {
    std::uint32_t index;
    std::array<std::string_view, 3> labels;
  };
  // GPS is repeated to fill its three places; a place left empty would equal an empty label and
  // change that label's index from 3 to 0.
  static constexpr std::array<View, 6> kViews = {{{0, {"GPS", "GPS", "GPS"}},
                                                  {1, {"Front", "前视", "1前视"}},
                                                  {2, {"Right", "右视", "2右视"}},
                                                  {3, {"Down", "下视", "3下视"}},
                                                  {4, {"Back", "后视", "4后视"}},
                                                  {5, {"Left", "左视", "5左视"}}}};
  for (const auto& view : kViews) {
    if (std::find(view.labels.begin(), view.labels.end(), label) != view.labels.end()) return view.index;
  }
  return 3;
}

// "nr836" passes but "gps" does not, as only the model names are compared in capitals.
bool is_intake_label(std::string_view label) {
  const std::string upper = ascii_upper(label);
  return contains(label, "GPS") || contains(label, "下视") || contains(label, "Down") || contains(label, "NORVA") ||
         contains(upper, "NR836") || contains(upper, "NT913");
}

// Accepts whatever is_intake_label accepts and more, "gps" or "norva1" for example.
bool is_camera_volume_name(std::string_view name) {
  const std::string upper = ascii_upper(name);
  return contains(upper, "GPS") || contains(name, "下视") || contains(upper, "DOWN") || contains(upper, "NORVA") ||
         contains(upper, "NR836") || contains(upper, "NT913");
}

bool is_down_view_label(std::string_view label, bool norva_any_case) {
  const std::string upper = ascii_upper(label);
  return contains(label, "下视") || contains(ascii_lower(label), "down") ||
         contains(norva_any_case ? std::string_view(upper) : label, "NORVA") || contains(upper, "NR836") ||
         contains(upper, "NT913");
}

}  // namespace norva::handler::camera_disks
