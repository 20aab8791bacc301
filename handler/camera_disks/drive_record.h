// The record of one camera disk as the front end sees it (root listing, flight folders, sizes in
// KiB, view index), built from the volume list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/flights/drives.h"
#include "platform/volumes/volume.h"

namespace norva::handler::camera_disks {

// Bytes as KiB in 32 bits: the remainder dropped, 4 TiB and more held at 2^32 - 1.
std::uint32_t kib_saturated(std::uint64_t bytes);

// Total and available bytes of the first listed volume whose mount point contains `text`; 0 and 0
// when none does.
platform::VolumeSpace get_drive_space(platform::VolumeSource& volumes, std::string_view text);

// The record of the disk mounted at `drive` (ending in "/") with camera disk label `label` and
// the given sizes. Never fails: what cannot be read stays empty. Entries that are links are left
// out, and never followed.
Drives build_drive_record(const std::string& drive, std::string_view label, platform::VolumeSpace space);

// The same with the sizes of the volume the list shows at `drive`.
Drives build_drive_record(platform::VolumeSource& volumes, const std::string& drive, std::string_view label);

// A listed volume whose label is a camera disk label, with that label.
struct CameraDisk {
  platform::Volume volume;
  std::string label;
};

// The camera disks among `listed`, in list order (no disk is read).
std::vector<CameraDisk> find_camera_disks(const std::vector<platform::Volume>& listed);

// The record of a listed volume when its label is a camera disk label, else nothing.
std::optional<Drives> to_camera_disk(const platform::Volume& volume);

// The records of camera disks, in their order.
std::vector<Drives> build_drive_records(const std::vector<CameraDisk>& disks);

// The records of the camera disks among `listed`, in list order.
std::vector<Drives> collect_camera_disks(const std::vector<platform::Volume>& listed);

}  // namespace norva::handler::camera_disks
