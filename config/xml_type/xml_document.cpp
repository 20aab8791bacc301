#include "config/xml_type/xml_document.h"

#include <string>

namespace norva::xml {

namespace {

bool is_blank_text(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  }
  return true;
}

// The text with its document type declaration (internal subset included) blanked out: it is skipped,
// never resolved. Quotes and brackets inside it are honoured; comments before it are not searched.
std::string without_doctype(std::string_view text) {
  std::string out(text);
  const auto start = out.find("<!DOCTYPE");
  if (start == std::string::npos) return out;
  int depth = 0;
  char quote = 0;
  std::size_t i = start + 9;
  for (; i < out.size(); ++i) {
    const char c = out[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '>' && depth <= 0) {
      break;
    }
  }
  const std::size_t end = i < out.size() ? i + 1 : out.size();
  for (std::size_t j = start; j < end; ++j) {
    if (out[j] != '\n') out[j] = ' ';
  }
  return out;
}

}  // namespace

const tinyxml2::XMLElement* parse_root(tinyxml2::XMLDocument& document, std::string_view raw, std::string& error) {
  const std::string text = without_doctype(raw);
  const tinyxml2::XMLError status = document.Parse(text.data(), text.size());
  if (status == tinyxml2::XML_ERROR_EMPTY_DOCUMENT) {
    error = "EOF while parsing: the document holds no element";
    return nullptr;
  }
  if (status != tinyxml2::XML_SUCCESS) {
    error = document.ErrorStr();
    return nullptr;
  }
  for (const tinyxml2::XMLNode* node = document.FirstChild(); node; node = node->NextSibling()) {
    if (const tinyxml2::XMLElement* element = node->ToElement()) return element;
    if (const tinyxml2::XMLText* loose = node->ToText(); loose && !is_blank_text(loose->Value())) {
      error = "text before the root element";
      return nullptr;
    }
  }
  error = "EOF while parsing: the document holds no element";
  return nullptr;
}

}  // namespace norva::xml
