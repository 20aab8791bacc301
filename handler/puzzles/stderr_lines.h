// The mapping runtime's standard error cut into lines as bytes arrive in pieces of any size: a line
// ends at a line feed, which is removed with one carriage return before it; a line may be longer
// than any piece; what is left at the end of the stream without a line feed is a last line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace norva::handler::puzzles {

class StderrLines {
 public:
  using OnLine = std::function<void(std::string_view line)>;
  explicit StderrLines(OnLine on_line) : on_line_(std::move(on_line)) {}

  void feed(std::string_view bytes);
  // The end of the stream: a last line without a line feed, unless it is empty.
  void finish();

 private:
  void emit(std::string_view line);
  OnLine on_line_;
  std::string partial_;
};

}  // namespace norva::handler::puzzles
