/*
 * Turns the photos an import could not copy into one text and stores, reads back or removes it in
 * the flight folder. The same photos with the same reasons give the same bytes in whatever order
 * they arrive, because the lines are sorted, so a new text can be compared directly with the
 * stored one.
 */
#include "handler/copy_file/not_copied_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "handler/read_photos/camera_photo_listing.h"
#include "platform/files/replace_file.h"

namespace norva::handler::copy_file {
namespace {

// One line a photo: tabs and line breaks inside a text become blanks.
std::string one_field(std::string text) {
  // A line break inside a reason would otherwise begin a line of its own, which the sort then
  // parts from its photo.
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

std::string not_copied_list_text(const std::vector<MissingPhoto>& photos) {
  std::vector<std::string> lines;
  for (const MissingPhoto& photo : photos) lines.push_back(one_field(photo.photo) + "\t" + one_field(photo.reason));
  std::sort(lines.begin(), lines.end());
  std::string text = "照片\t未拷贝原因\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string not_copied_list_path(const std::string& flight_folder) {
  return read_photos::join_path(flight_folder, kNotCopiedListName);
}

std::string previous_not_copied_list(const std::string& flight_folder) {
  // Binary mode keeps the bytes as written, which a comparison with a fresh text needs.
  std::ifstream in(not_copied_list_path(flight_folder), std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Result<void> write_not_copied_list(const std::string& flight_folder, const std::string& text) {
  std::error_code ignored;
  std::filesystem::create_directories(flight_folder, ignored);
  return platform::replace_file(not_copied_list_path(flight_folder), text);
}

void remove_not_copied_list(const std::string& flight_folder) {
  std::error_code ignored;
  // A list that is not there is no error; other failures to remove it are dropped too.
  std::filesystem::remove(not_copied_list_path(flight_folder), ignored);
}

}  // namespace norva::handler::copy_file
