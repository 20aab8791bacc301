/*
 * Builds image names from a lens number, a flight number taken from the POS file's name, and a
 * group number. An unknown lens stops the process before anything is formatted.
 */
#include "posemill/image_file_name.h"

#include <QFileInfo>
#include <cstdio>

namespace posemill {

int flight_number(const QString& pos_file_name) {
  const QString base = QFileInfo(pos_file_name).baseName();
  QString flight = base.split(QLatin1Char('_'), Qt::KeepEmptyParts).last();
  // "N07" becomes "07" and gives 7; "AB12" becomes "B12", which is no number and gives 0.
  if (!flight.isEmpty() && !flight.at(0).isDigit()) flight.remove(0, 1);
  return flight.toInt(nullptr, 10);
}

char lens_letter(std::uint8_t camera) {
  static constexpr char kLetters[] = {'Q', 'Y', 'X', 'H', 'Z'};
  return camera >= 1 && camera <= 5 ? kLetters[camera - 1] : 0;
}

void append_image_file_name(std::string& out, char letter, int flight, int group) {
  // Two 11-character ints and the fixed parts need at most 29 characters, so the name fits.
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%c_%03d_%05d.JPG", letter, flight, group);
  out.append(buffer, static_cast<std::size_t>(n));
}

QString image_file_name(const QString& pos_file_name, std::uint8_t camera, int group) {
  const char letter = lens_letter(camera);
  if (!letter) return QString();
  std::string name;
  append_image_file_name(name, letter, flight_number(pos_file_name), group);
  return QString::fromStdString(name);
}

}  // namespace posemill
