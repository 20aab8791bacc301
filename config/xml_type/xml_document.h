// Parsing the text of a camera XML file down to its first element.
#pragma once

#include <string>
#include <string_view>

#include <tinyxml2.h>

namespace norva::xml {

// Parses `text` into `document` (entities left for the field readers, white space kept; no
// document type or external entity is ever resolved) and returns its first element, or null with
// `error` set: the parser's own description for malformed XML, "EOF while parsing: no element"
// for a document without any element, and a text of its own for characters before the root.
// Nothing after the root element's end tag is read (text, comments, processing instructions and
// further elements alike).
const tinyxml2::XMLElement* parse_root(tinyxml2::XMLDocument& document, std::string_view text, std::string& error);

}  // namespace norva::xml
