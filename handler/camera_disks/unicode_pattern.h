// A fixed regular expression with Unicode classes (\w covers Chinese letters, \d every decimal
// digit), compiled once. Subjects that are not UTF-8 are matched without error: the pattern simply
// never matches across a bad byte.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::handler::camera_disks {

class UnicodePattern {
 public:
  explicit UnicodePattern(std::string_view pattern);
  ~UnicodePattern();
  UnicodePattern(const UnicodePattern&) = delete;
  UnicodePattern& operator=(const UnicodePattern&) = delete;

  // The compile error's text, when the pattern did not compile (then nothing matches).
  const std::optional<std::string>& error() const { return error_; }

  // The groups of the first match in `subject` (group 0 the whole match; a group that took no
  // part is nothing), or nothing when there is no match.
  std::optional<std::vector<std::optional<std::string_view>>> first_match(std::string_view subject) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
  std::optional<std::string> error_;
};

}  // namespace norva::handler::camera_disks
