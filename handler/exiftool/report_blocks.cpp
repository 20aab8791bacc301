/*
 * Cuts a byte stream into lines, gathers the lines into blocks closed by a "{ready}" line, and
 * reads a photo's outcome from one block. feed keeps a partial line between calls and end_line
 * decides whether a finished line is content or the marker. outcome_of works on a finished block
 * alone and uses reported_destination for the target.
 */
#include "handler/exiftool/report_blocks.h"

namespace norva::handler::exiftool {
namespace {

constexpr std::string_view kArrow = "-->";

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

void ReportBlockReader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      line_.append(bytes);
      return;
    }
    line_.append(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
    end_line();
  }
}

void ReportBlockReader::end_line() {
  // The whole trimmed line must match, so "{ready}\r" ends a block while a file name containing
  // "{ready}" does not.
  if (trimmed(line_) == "{ready}") {
    line_.clear();
    ReportBlock block = std::move(current_);
    current_ = {};
    // Both buffers are reset before the callback runs, so it finds the reader ready for the next
    // block.
    on_block_(std::move(block));
    return;
  }
  current_.lines.push_back(std::move(line_));
  line_.clear();
}

std::optional<std::string> reported_destination(std::string_view line) {
  const std::size_t arrow = line.find(kArrow);
  if (arrow == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(arrow + kArrow.size());
  rest = trimmed(rest.substr(0, rest.find(kArrow)));
  // The size check keeps a lone quote from counting as both ends of a pair.
  if (rest.size() >= 2 && rest.front() == '\'' && rest.back() == '\'') rest = rest.substr(1, rest.size() - 2);
  return std::string(rest);
}

PhotoOutcome outcome_of(const ReportBlock& block) {
  PhotoOutcome outcome;
  std::string summary;
  for (const std::string& line : block.lines) {
    const std::string_view text = trimmed(line);
    if (!outcome.reported_target) outcome.reported_target = reported_destination(line);
    if (text == "1 image files created" || text == "1 image files updated") outcome.written = true;
    // The first match is kept: "0 image files updated" wins over a following "1 files weren't
    // updated due to errors".
    if (summary.empty() && text.find("files") != std::string_view::npos &&
        (text.find("weren't") != std::string_view::npos || text.rfind("0 image files", 0) == 0)) {
      summary = text;
    }
  }
  if (!outcome.written) outcome.reason = summary.empty() ? "ExifTool reported no written file" : summary;
  return outcome;
}

}  // namespace norva::handler::exiftool
