// ExifTool's standard output in stay-open mode, cut into one block per executed command: every
// block ends with a line "{ready}". The outcome of a photo is read from its own block only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::handler::exiftool {

struct ReportBlock {
  std::vector<std::string> lines;  // without their line feeds; a carriage return stays
};

// Collects bytes as they arrive in pieces of any size and hands out each finished block.
class ReportBlockReader {
 public:
  using OnBlock = std::function<void(ReportBlock&&)>;
  explicit ReportBlockReader(OnBlock on_block) : on_block_(std::move(on_block)) {}

  void feed(std::string_view bytes);
  // The lines read since the last "{ready}" (a command cut off by the end of the output).
  const ReportBlock& unfinished() const { return current_; }

 private:
  void end_line();
  OnBlock on_block_;
  std::string line_;
  ReportBlock current_;
};

struct PhotoOutcome {
  bool written = false;
  // The target of the block's first "-->" line, when there is one.
  std::optional<std::string> reported_target;
  // Why the photo counts as not written (ExifTool's own summary when it gave one).
  std::string reason;
};

// Written only when the block holds the summary "1 image files created" or "1 image files updated".
PhotoOutcome outcome_of(const ReportBlock& block);

// The text after the first "-->" of a line (up to a further "-->"), trimmed, with one enclosing
// pair of single quotes removed. None for a line without "-->".
std::optional<std::string> reported_destination(std::string_view line);

}  // namespace norva::handler::exiftool
