// The texts ExifTool writes into a photo from its position row and the camera's information:
// the EXIF argument lines and the three runs of XMP attributes, wrapped into one "-xmp=" packet.
// Pure functions of their inputs and the clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/norva_info/norva_info.h"
#include "config/position_row/filter_pos.h"
#include "config/result.h"
#include "handler/exiftool/tag_text.h"

namespace norva::handler::exiftool {

// The lens letter of a lens number: 1 q, 2 y, 3 x, 4 h, 5 z, any other x.
char lens_letter_of(std::uint32_t camera);

// The first lens description whose name, in lower case, is the row's lens letter.
const OpticalProperties* lens_description(const FilterPos& row, const Norvainfo& info);

// Twelve "-Group:Tag=value" lines joined by line feeds (none after the last). None without a
// configuration row or a lens description.
std::optional<std::string> build_exif_args(const FilterPos& row, const Norvainfo& info, const Clock& clock);

// The attribute runs of the drone, product and photogrammetry namespaces; values XML-escaped.
std::optional<std::string> build_drone_xmp_attrs(const FilterPos& row, const Norvainfo& info, const Clock& clock);
std::optional<std::string> build_norva_xmp_attrs(const FilterPos& row, const Norvainfo& info, const Clock& clock);
std::optional<std::string> build_camera_xmp_attrs(const FilterPos& row, const Norvainfo& info);

// The one-line argument "-xmp=<x:xmpmeta …>" holding the three runs.
std::string build_xmp_argument(std::string_view drone, std::string_view norva, std::string_view camera,
                               std::string_view norva_namespace_uri);

// The tag arguments of a photo: the twelve EXIF lines and the XMP argument. Fails with the name of the first builder that gave no result ("handle_photo_exif error",
// "handle_photo_xmp error", "handle_norva_xmp error"), or when a value holds a line break or NUL
// (it would add arguments of its own).
Result<std::vector<std::string>> build_tag_block(const FilterPos& row, const Norvainfo& info, const Clock& clock,
                                                 std::string_view norva_namespace_uri);

// The product's XMP namespace URI when no setting gives another.
inline constexpr std::string_view kDefaultNorvaNamespace = "http://ns.norva.app/xmp/1.0/";

}  // namespace norva::handler::exiftool
