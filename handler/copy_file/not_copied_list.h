// The list of a flight's photos that could not be copied, a text file in the flight folder: one line
// a photo (its target, or where it comes from) with the reason, tab-separated, in photo order. It
// is written whenever an import ends with photos missing, and the next attempt compares its own
// list with it: the same photos failing for the same reasons again end the flight.
#pragma once

#include <string>
#include <vector>

#include "config/result.h"
#include "handler/copy_file/photo_plan.h"

namespace norva::handler::copy_file {

inline constexpr const char* kNotCopiedListName = "未拷贝照片.txt";

// The file's text for these photos: a heading line, then the photos sorted.
std::string not_copied_list_text(const std::vector<MissingPhoto>& photos);

std::string not_copied_list_path(const std::string& flight_folder);

// The text the previous attempt left; empty when there is none.
std::string previous_not_copied_list(const std::string& flight_folder);

// Written through a temporary name in the folder.
Result<void> write_not_copied_list(const std::string& flight_folder, const std::string& text);

// A flight copied whole keeps no list.
void remove_not_copied_list(const std::string& flight_folder);

}  // namespace norva::handler::copy_file
