// Pairing POS rows with photos, and the photo lists of camera flight folders.
#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/flights/drives.h"
#include "config/flights/flight_path.h"
#include "config/image_position/pos_record.h"
#include "handler/read_photos/camera_photo_listing.h"

namespace norva::handler::read_photos {

struct LensFolderPairing {
  std::vector<PosRecord> rows;          // the rows of every lens that has a flight path
  std::vector<std::string> raw_photos;  // the .DNG files of those lens folders
};

// Folder mode: for lens 1 to 5, the lens's rows and the .JPG photos of its first flight path are
// paired from the end of both lists (the last row takes the last photo). A paired row gets the
// lens letter, the photo's folder, name and path, includes true; a row left without a photo gets
// includes false and no path. Every row of a paired lens gets filter false; the lens's rows come
// in reversed order; the rows of a lens without a flight path are left out.
// A row whose lens cell did not read is placed first where the photo counts tell its lens
// (place_row_by_photo_count). One still without lens is left out, and no row of a lens it may
// belong to (one with a photo to spare) that stands before it in the file takes a photo: each photo
// of that lens that the rows after it do not take comes as an unreadable row of its own (no Id, no
// group) saying why.
// A folder found in `listed` is not listed again.
LensFolderPairing pair_lens_folder_photos(std::vector<PosRecord> rows, const std::vector<FlightPath>& flight_paths,
                                          const std::map<std::string, PhotoLists>& listed = {});

// Single disk: each row takes the first photo whose file name holds its lens letter and its group
// followed by "_"; without one, includes false, no path and the file name "None".
std::vector<PosRecord> attach_photo_paths(std::vector<PosRecord> rows, const std::vector<std::string>& photos);

// The photo sequence of each lens disk: for each of its flight folders in order, the files directly
// in <drive>/DCIM/<folder> whose extension (lower-cased) is in `extensions`, in descending byte
// order of their paths. A disk without flight folders is left as it is.
std::vector<Drives> collect_flight_files(std::vector<Drives> disks, const std::set<std::string>& extensions);

// The rows of one lens, in list order.
std::vector<const PosRecord*> pos_rows_of_lens(const std::vector<PosRecord>& rows, std::uint32_t lens);

// Folder mode numbering: for each readable POS file (in order; an unreadable one is none and takes
// no number), entry c-1 is the flight number of that file on lens c: how many files so far,
// this one included, have rows of lens c; 0 when this file has none.
std::vector<std::optional<std::array<std::uint32_t, 5>>> lens_flight_groups(
    const std::vector<std::optional<std::vector<PosRecord>>>& files);

}  // namespace norva::handler::read_photos
