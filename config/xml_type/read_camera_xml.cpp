// Turns a camera XML file, or its bytes, into the record of the type the caller names. The path
// version does only the file work and passes the bytes on, so both entrances treat the same bytes
// alike. Invalid UTF-8 is replaced before anything else, because the later pattern match runs with
// its UTF check off. The define must precede pcre2.h, which chooses its 8-bit function names by
// it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "config/xml_type/read_camera_xml.h"

#include <pcre2.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "config/codec/utf8.h"
#include "config/xml_type/xml_records.h"

namespace norva {

namespace {

constexpr std::string_view kUnreadable = "读取xml文件失败";

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

// Compiled once, on the first call; the static's initialisation is thread-safe and matching does
// not change the code, so threads can share it. With UCP, \w covers letters beyond ASCII, while an
// empty key or one with a space does not match.
const pcre2_code* key_pattern() {
  static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
    int error = 0;
    PCRE2_SIZE offset = 0;
    static constexpr char pattern[] = R"(<Key>(\w+)</Key>)";
    return std::unique_ptr<pcre2_code, CodeDeleter>(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern),
                                                                  PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_UCP,
                                                                  &error, &offset, nullptr));
  }();
  return code.get();
}

}  // namespace

// Callers must pass valid UTF-8: with the check off, PCRE2's behaviour on other input is
// undefined.
std::string without_key_elements(std::string_view text) {
  // The text is valid UTF-8 here, so the match runs without its own check.
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(key_pattern(), nullptr);
  std::string out;
  PCRE2_SIZE start = 0;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  while (start <= text.size()) {
    // For "a<Key>x1</Key>b" the match spans 1 to 14: "a" is copied, the search resumes at 14, and
    // the tail "b" completes "ab". A match is never empty, so `start` moves forward each time.
    const int rc = pcre2_match(key_pattern(), subject, text.size(), start, PCRE2_NO_UTF_CHECK, match, nullptr);
    // No match and a match error both end the loop, and the remaining text is kept as it stands.
    if (rc < 0) break;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
    out.append(text.substr(start, ovector[0] - start));
    start = ovector[1];
  }
  if (start < text.size()) out.append(text.substr(start));
  pcre2_match_data_free(match);
  return out;
}

Result<CombinedStructs> read_camera_xml_text(std::string_view bytes, XmlType type) {
  std::string text = codec::utf8::replace_invalid(bytes);
  switch (type) {
    case XmlType::Optical: {
      auto record = xml::read_optical_properties(text);
      if (!record) return make_error(record.error());
      return CombinedStructs{std::move(*record)};
    }
    case XmlType::Equipment: {
      auto record = xml::read_equipment_info(text);
      if (!record) return make_error(record.error());
      return CombinedStructs{std::move(*record)};
    }
    case XmlType::User: {
      auto record = xml::read_user_information(without_key_elements(text));
      if (!record) return make_error(record.error());
      return CombinedStructs{std::move(*record)};
    }
  }
  // Reached only by a value cast from outside the enum. With no default label, the compiler can
  // warn when a new kind has no case.
  return make_error("Invalid number for conversion");
}

Result<CombinedStructs> read_camera_xml(const std::filesystem::path& path, XmlType type) {
  std::ifstream file(path, std::ios::binary);
  std::error_code ec;
  // On some platforms a directory opens as a stream without error, so it is tested separately. The
  // error_code form keeps the test from throwing.
  if (!file || std::filesystem::is_directory(path, ec)) return make_error(std::string(kUnreadable));
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return make_error(std::string(kUnreadable));
  return read_camera_xml_text(bytes, type);
}

}  // namespace norva
