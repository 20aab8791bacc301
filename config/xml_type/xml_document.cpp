#include "config/xml_type/xml_document.h"

namespace norva::xml {

namespace {

bool is_blank_text(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  }
  return true;
}

}  // namespace

const tinyxml2::XMLElement* parse_root(tinyxml2::XMLDocument& document, std::string_view text, std::string& error) {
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
