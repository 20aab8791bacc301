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

// Where the root element ends: just past the '>' that closes it, or npos when it never closes (the
// parser then reports the document as it stands). Comments, CDATA sections, processing
// instructions and quoted attribute values are stepped over whole.
std::size_t end_of_root(std::string_view text) {
  int depth = 0;
  std::size_t i = 0;
  const auto past = [&](std::size_t from, std::string_view closer) {
    const auto at = text.find(closer, from);
    return at == std::string_view::npos ? std::string_view::npos : at + closer.size();
  };
  while ((i = text.find('<', i)) != std::string_view::npos) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      i = past(i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = past(i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = past(i + 2, "?>");
    } else if (rest.starts_with("<!")) {
      i = past(i + 2, ">");
    } else if (rest.starts_with("</")) {
      i = past(i + 2, ">");
      if (--depth <= 0) return depth == 0 ? i : std::string_view::npos;
    } else {
      char quote = 0;
      std::size_t j = i + 1;
      for (; j < text.size(); ++j) {
        const char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      if (j >= text.size()) return std::string_view::npos;
      i = j + 1;
      if (text[j - 1] != '/') {
        ++depth;
      } else if (depth == 0) {
        return i;
      }
    }
    if (i == std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

}  // namespace

const tinyxml2::XMLElement* parse_root(tinyxml2::XMLDocument& document, std::string_view raw, std::string& error) {
  std::string text = without_doctype(raw);
  // Nothing after the root element is read: no text, comment, instruction or second element.
  if (const std::size_t end = end_of_root(text); end != std::string_view::npos) text.resize(end);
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
