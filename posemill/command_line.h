#pragma once
// The command line: options, then the product name, the drone name and the input (a POS file
// path in file mode, one text of key=value pairs in kv mode). Written once, read afterwards.

#include <QCoreApplication>
#include <QString>
#include <cstdint>

namespace posemill {

struct Main {
  static QString productName;  // matched against the offset table's Name column
  static QString droneName;    // matched against the offset table's Drone column
  static QString posFileName;  // file mode: the POS file path; kv mode: the key=value text
  static QString mode;         // "file" (default) or "kv"

  // Fills the values above, or ends the process: help and version (status 0), parser errors
  // (status 1), fewer than three positionals (help, status 0).
  static void process_cml(const QCoreApplication& app);
  // The image file name of a lens and group, for the POS file named on the command line.
  static QString get_file_name(std::uint8_t camera, int group);
};

}  // namespace posemill
