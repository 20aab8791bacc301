// Deleting camera flights by their POS files: the photos the POS rows name, then the POS file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/flights/flight_codes.h"
#include "config/image_position/pos_record.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"

namespace norva::handler::file {

// The photo paths of a flight's POS rows that may be deleted: rows marked included whose photo,
// resolved, lies under one of the camera's mount points.
std::vector<std::string> deletable_photos(const std::vector<PosRecord>& rows, const std::vector<std::string>& mount_points);

// For each path that the attached camera's flight list holds, deletes the flight's photos (one
// task per flight, progress as remove_flight) and removes the POS file itself; unknown paths are
// skipped. A POS file that cannot be removed stops the walk. Answers null, or the first failure
// once every task has ended.
void remove_flight_by_sony(TabModuleType tab, const std::vector<std::string>& paths, const runtime::AppHandle& app,
                           runtime::Responder responder);

}  // namespace norva::handler::file
