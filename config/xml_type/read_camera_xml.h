// Reading a camera XML file into its record.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "config/result.h"
#include "config/xml_type/combined_structs.h"

namespace norva {

// Reads the whole file (blocking: run it off the event loop), turns its bytes into UTF-8 text with
// every invalid sequence replaced by U+FFFD, removes for XmlType::User every <Key>word</Key>
// element, and reads the text as the record of `type`. A file that cannot be opened or read fails
// with "读取xml文件失败"; otherwise a failure is the XML reading failure.
Result<CombinedStructs> read_camera_xml(const std::filesystem::path& path, XmlType type);

// The same steps on text already read.
Result<CombinedStructs> read_camera_xml_text(std::string_view bytes, XmlType type);

// `text` without its <Key>…</Key> elements whose content is one or more word characters (Unicode).
std::string without_key_elements(std::string_view text);

}  // namespace norva
