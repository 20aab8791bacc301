// The photo reading of an attached camera: the flights of a multi-disk camera from its POS files,
// the product folders of a single-disk camera. The intake's hand-over calls these.
#pragma once

#include <string>
#include <vector>

#include "handler/read_photos/flight_files.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::disk_photos {

// Reads the photos of every flight whose POS file is listed (paths on the GPS disk).
void read_disk_photos(const runtime::AppHandle& app, std::vector<std::string> flight_files);

// Reads the photos of every product folder of a single-disk camera (full paths).
void get_single_disk_camera_photos(const runtime::AppHandle& app, std::vector<std::string> folders);

// Keeps a flight's rows in the camera's flights under its POS file and announces it, unless the
// camera is no longer attached; then nothing is kept or sent (false).
bool store_and_announce(const runtime::AppHandle& app, const std::string& pos_path,
                        read_photos::FlightFiles files);
// Announces a flight without keeping it, unless the camera is no longer attached.
void announce_if_attached(const runtime::AppHandle& app, const read_photos::FlightFiles& files);

}  // namespace norva::handler::disk_photos
