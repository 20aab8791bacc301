// write_xml: a camera XML document written for outside processing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/result.h"
#include "config/xml_type/combined_structs.h"

namespace norva::handler::camera_xml {

// xmlType 0 with an OpticalProperties: written with version 1. xmlType 1 with a CameraModelDB:
// camera i named names[i] when names is given, every camera given the three default bands (Red,
// Green, Blue). The file is the declaration, then the indented element, written to a temporary
// name beside `path` and renamed into place (missing folders are created).
// Answers "写入xml文件成功". Our own failures come before anything is touched: they are logged at
// level 1 as "写入xml文件,报错信息<text>" and answered "asset not found: <text>" — a kind that
// does not match xmlType, names fewer than the cameras, a path without a file name, a text XML 1.0
// cannot carry. A failure of the system answers "<system text> (os error <n>)".
Result<std::string> write_xml(const CombinedStructs& info, std::uint32_t xml_type, const std::string& path,
                              const std::optional<std::vector<std::string>>& names);

// The three bands every written database camera gets.
std::vector<Band> default_bands();

}  // namespace norva::handler::camera_xml
