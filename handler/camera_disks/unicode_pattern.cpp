#include "handler/camera_disks/unicode_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace norva::handler::camera_disks {

struct UnicodePattern::Compiled {
  pcre2_code* code = nullptr;
  ~Compiled() { pcre2_code_free(code); }
};

UnicodePattern::UnicodePattern(std::string_view pattern) : compiled_(std::make_unique<Compiled>()) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  // "$" matches at the very end only, as in the patterns' own dialect.
  compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY, &code,
                                  &offset, nullptr);
  if (compiled_->code != nullptr) {
    // Machine code for the pattern where the platform has it; pcre2_match uses it by itself and
    // falls back to the interpreter otherwise, with the same results.
    pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE);
  } else {
    PCRE2_UCHAR text[256];
    pcre2_get_error_message(code, text, sizeof text);
    error_ = reinterpret_cast<const char*>(text);
  }
}

UnicodePattern::~UnicodePattern() = default;

std::optional<std::vector<std::optional<std::string_view>>> UnicodePattern::first_match(std::string_view subject) const {
  if (compiled_->code == nullptr) return std::nullopt;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
  if (data == nullptr) return std::nullopt;
  const int count = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                data, nullptr);
  std::optional<std::vector<std::optional<std::string_view>>> groups;
  if (count > 0) {
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data);
    const auto pairs = pcre2_get_ovector_count(data);
    groups.emplace();
    for (std::uint32_t i = 0; i < pairs; ++i) {
      if (offsets[2 * i] == PCRE2_UNSET) {
        groups->push_back(std::nullopt);
      } else {
        groups->push_back(subject.substr(offsets[2 * i], offsets[2 * i + 1] - offsets[2 * i]));
      }
    }
  }
  pcre2_match_data_free(data);
  return groups;
}

}  // namespace norva::handler::camera_disks
