// Any output as ExifTool's report, split into reads at the places the input chooses: the same
// blocks whatever the split, and a photo written only on its own summary line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "handler/exiftool/report_blocks.h"

namespace {

std::vector<std::vector<std::string>> blocks_of(std::string_view text, std::size_t piece) {
  std::vector<std::vector<std::string>> out;
  norva::handler::exiftool::ReportBlockReader reader(
      [&](norva::handler::exiftool::ReportBlock&& block) { out.push_back(std::move(block.lines)); });
  for (std::size_t at = 0; at < text.size(); at += piece) reader.feed(text.substr(at, piece));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norva::handler::exiftool;
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto whole = blocks_of(text, text.size() + 1);
  if (blocks_of(text, piece) != whole) std::abort();
  for (const auto& lines : whole) {
    const PhotoOutcome outcome = outcome_of(ReportBlock{lines});
    bool summary = false;
    for (const std::string& line : lines) {
      summary |= line.find("1 image files created") != std::string::npos ||
                 line.find("1 image files updated") != std::string::npos;
      (void)reported_destination(line);
    }
    if (outcome.written && !summary) std::abort();
    if (!outcome.written && outcome.reason.empty()) std::abort();
  }
  return 0;
}
