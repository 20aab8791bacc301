/*
 * Reads the flight number out of a label, and builds from that number and a position row the
 * photo's file name and target path. The lens letter, group name and number are checked as plain
 * file-name components, as is the joined name, before a path is made, so a refused name never
 * reaches one. The two patterns are built on first use and shared by later calls.
 */
#include "handler/copy_file/photo_names.h"

#include "config/codec/utf8.h"
#include "config/file_name/plain_file_name.h"
#include "handler/camera_disks/unicode_pattern.h"
#include "handler/read_photos/camera_photo_listing.h"

namespace norva::handler::copy_file {
namespace {

using camera_disks::UnicodePattern;

const UnicodePattern& flight_number_pattern() {
  static const UnicodePattern pattern(R"(_F(\w+))");
  return pattern;
}

const UnicodePattern& flight_folder_pattern() {
  static const UnicodePattern pattern(R"((\w+)_F(\w+))");
  return pattern;
}

// The first character of the text: one UTF-8 sequence, or its first byte when it is not one.
std::string first_character(std::string_view text) {
  std::size_t bad = 0;
  // A length of 0 stands for bytes that are not a valid sequence; one byte is then kept, and
  // photo_file_name still has to accept it.
  const std::size_t length =
      codec::utf8::sequence_length(reinterpret_cast<const unsigned char*>(text.data()), text.size(), bad);
  return std::string(text.substr(0, length == 0 ? 1 : length));
}

std::string lens_letter(const std::optional<std::string>& photogroup_name) {
  if (!photogroup_name || photogroup_name->empty()) return "X";
  std::string letter = first_character(*photogroup_name);
  // Only a single ASCII letter is raised: "y" becomes "Y", while "é", two bytes long, stays as it
  // is.
  if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z') letter[0] = static_cast<char>(letter[0] - 'a' + 'A');
  return letter;
}

// The folder with "ignore/" put before the first word run, "_F", word run.
std::string ignore_folder(const std::string& folder) {
  const auto match = flight_folder_pattern().first_match(folder);
  // Without such a folder there is nowhere to insert "ignore", and the filtered photo stays in its
  // own directory.
  if (!match || !(*match)[0]) return folder;
  // The match is a view into `folder`, so the pointer difference is a byte offset. For
  // "/data/day1_F7/Q" it is 6, which gives "/data/" and "ignore/day1_F7/Q".
  const std::size_t at = static_cast<std::size_t>((*match)[0]->data() - folder.data());
  return folder.substr(0, at) + read_photos::join_path("ignore", std::string(folder.substr(at)));
}

}  // namespace

std::optional<std::string> folder_flight_number(std::string_view folder) {
  const auto match = flight_number_pattern().first_match(folder);
  if (!match || match->size() < 2 || !(*match)[1]) return std::nullopt;
  return std::string(*(*match)[1]);
}

std::string flight_number_text(std::string_view label) { return folder_flight_number(label).value_or("000"); }

Result<PhotoName> photo_file_name(std::string_view flight_number, const FilterPos& row) {
  const std::string letter = lens_letter(row.photogroup_name);
  if (!file_name::is_plain(letter)) return make_error("照片镜头字母不能用作文件名: " + letter);
  // Checked before joining, since a group such as ".." or an empty one would no longer stand out
  // inside the full name.
  if (!file_name::is_plain(row.group_name)) return make_error("照片组名不能用作文件名: " + row.group_name);
  PhotoName photo;
  photo.name = letter + "_" + std::string(flight_number) + "_" + row.group_name + ".JPG";
  if (!file_name::is_plain(flight_number) || !file_name::is_plain(photo.name)) {
    return make_error("照片名称不能用作文件名: " + photo.name);
  }
  if (row.directory) {
    const std::string folder = row.filter == true ? ignore_folder(*row.directory) : *row.directory;
    photo.target = read_photos::join_path(folder, photo.name);
  }
  return photo;
}

}  // namespace norva::handler::copy_file
