/*
 * Cuts a byte stream into lines without copying a line that lies whole inside one piece: on_line_
 * then gets a view of the caller's bytes, and only a line broken across pieces is gathered in
 * partial_.
 */
#include "handler/puzzles/stderr_lines.h"

namespace norva::handler::puzzles {

void StderrLines::emit(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  on_line_(line);
}

void StderrLines::feed(std::string_view bytes) {
  for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(end + 1)) {
    if (partial_.empty()) {
      emit(bytes.substr(0, end));
    } else {
      partial_.append(bytes.substr(0, end));
      emit(partial_);
      partial_.clear();
    }
  }
  // The tail waits here for its line feed.
  partial_.append(bytes);
}

void StderrLines::finish() {
  if (!partial_.empty()) emit(partial_);
  partial_.clear();
}

}  // namespace norva::handler::puzzles
