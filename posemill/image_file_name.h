#pragma once
// Image file names of a flight: lens letter, flight number (from the POS file's name) and group,
// as in Y_007_00037.JPG for lens 2, flight 7, group 37.

#include <QString>
#include <cstdint>
#include <string>

namespace posemill {

// The flight number in a POS file path: the last "_" piece of the base name (up to the first
// "."), less one leading character that is not a digit; 0 when that is not a number.
int flight_number(const QString& pos_file_name);

// The letter of lens number 1..5 ("Q", "Y", "X", "H", "Z"), or 0 for any other number.
char lens_letter(std::uint8_t camera);

// Appends letter_flight(%03d)_group(%05d).JPG.
void append_image_file_name(std::string& out, char letter, int flight, int group);

// The whole name; empty for a camera number outside 1..5.
QString image_file_name(const QString& pos_file_name, std::uint8_t camera, int group);

}  // namespace posemill
