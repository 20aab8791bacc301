// geotag_blocks FOLDER COUNT PARTS: writes the in-place argument stream that write_pos_exif gives
// ExifTool for FOLDER/p<i>.JPG (i < COUNT), cut into PARTS files blocks-<k>.args (each ended by
// "-stay_open false"), and rows.json, the same rows as write_pos_exif's "photos" argument.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "handler/exiftool/tag_builders.h"

using namespace norva;
using namespace norva::handler::exiftool;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: geotag_blocks FOLDER COUNT PARTS\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int count = std::atoi(argv[2]);
  const int parts = std::atoi(argv[3]);
  Norvainfo info;
  info.model = "NORVA T587 PRO";
  info.sn = "SN0A17";
  CameraConfig config;
  config.sensor_width = 35.9;
  config.sensor_height = 24;
  config.focal_length = 35;
  config.focal_length35mm = 1;
  info.camera_config = config;
  // Five lens entries that differ only in name, as many as the camera numbers 1 to 5 that the rows
  // cycle through.
  for (const char* name : {"q", "h", "x", "y", "z"}) {
    OpticalProperties lens;
    lens.name = name;
    lens.image_dimensions = {8192, 5460};
    lens.sensor_size = 35.9;
    lens.focal_length = 56;
    info.opts.push_back(lens);
  }
  std::vector<std::ofstream> outs;
  for (int k = 0; k < parts; ++k) outs.emplace_back(folder + "/blocks-" + std::to_string(k) + ".args");
  std::ofstream rows(folder + "/rows.json");
  rows << "[";
  // One clock serves every row, so all builder calls below work from the same time source.
  const Clock clock = system_clock();
  for (int i = 0; i < count; ++i) {
    FilterPos row;
    // Five consecutive rows share a group, one per camera: row 7 gets camera 3 and group "1".
    row.camera = static_cast<std::uint32_t>(1 + i % 5);
    row.group_name = std::to_string(i / 5);
    row.lat = 22.5 + i * 1e-5;
    row.lon = 113.9 + i * 1e-5;
    row.abs_alt = 120.5;
    row.path = folder + "/p" + std::to_string(i) + ".JPG";
    row.copy = true;
    // ExifTool reads one argument per line, so each part ends in a line break. The tags come
    // first, then the photo they apply to, and -execute closes the command so that the next row
    // starts a fresh one.
    const std::string block = *build_exif_args(row, info, clock) + "\n" +
                              build_xmp_argument(*build_drone_xmp_attrs(row, info, clock),
                                                 *build_norva_xmp_attrs(row, info, clock),
                                                 *build_camera_xmp_attrs(row, info), kDefaultNorvaNamespace) +
                              "\n" + *row.path + "\n-overwrite_original\n-execute\n";
    // Integer division cuts the rows into contiguous, nearly equal runs: with 10 rows and 3 parts,
    // rows 0-3 go to file 0, 4-6 to file 1 and 7-9 to file 2. As i stays below count, the index
    // stays below parts.
    outs[static_cast<std::size_t>(i * parts / count)] << block;
    rows << (i ? "," : "") << "{\"camera\":" << row.camera << ",\"group_name\":\"" << row.group_name
         << "\",\"lat\":" << *row.lat << ",\"lon\":" << *row.lon << ",\"abs_alt\":120.5,\"path\":\"" << *row.path
         << "\",\"copy\":true}";
  }
  // This ends the ExifTool session that reads the file, so it has to follow the last block of each
  // part.
  for (auto& out : outs) out << "-stay_open\nfalse\n";
  rows << "]";
  return 0;
}
