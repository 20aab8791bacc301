// created_flight: completes a flight whose photos are in a local folder: gives every photo row its
// copied name, writes the flight's offset files and the photo import workbook of the folder above,
// and writes positions into tagged copies under the new names (progress on the call's channel,
// created_flight_success at the end when every photo was written; otherwise the failure answer is
// the only outcome).
#pragma once

#include "config/flights/flight_info.h"
#include "config/result.h"
#include "handler/copy_file/copy_run.h"
#include "handler/exiftool/pos_exif_job.h"

namespace norva::handler::copy_file {

// Fails with the geotagging job's failure text (an unknown model, photos not written); the offset
// files and the workbook are written all the same. A row whose name cannot be one plain file name
// is logged and left out of the tagging.
Result<void> created_flight(FlightInfo flight, const runtime::Channel& channel, const runtime::AppHandle& app,
                            const CopyServices& services, const exiftool::PosExifServices& exif_services);

}  // namespace norva::handler::copy_file
