// What the tasks of one flight import share: the two byte counters, the per-photo result channel
// to the copy task, the ExifTool job channel to the dispatcher, and the services the import takes
// from its neighbours.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/position_row/filter_pos.h"
#include "config/result.h"
#include "config/xml_type/optical_properties.h"
#include "handler/copy_file/copy_one_file.h"
#include "handler/exiftool/sessions.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/closing_channel.h"

namespace norva::handler::copy_file {

// A photo's row once it reached the flight folder, or an empty tick (a unit of work without a row).
using ResultChannel = runtime::ClosingChannel<std::optional<FilterPos>>;
using ResultSender = ResultChannel::Sender;
using JobChannel = runtime::ClosingChannel<exiftool::ExifCopyJob>;
using JobSender = JobChannel::Sender;

// Writes the photo import workbook of a folder: (folder, rows, the whole-import flag, the number of
// flights, lens descriptions).
using BlockImportWriter =
    std::function<Result<void>(const std::string& folder, const std::vector<FilterPos>& rows, bool combined,
                               std::uint64_t flight_count, const std::vector<OpticalProperties>& photogroups)>;

struct CopyServices {
  BlockImportWriter write_block_import_workbook;
  // Emits addLocalFlightByJson with the copied flights of these ids, refreshed from their folders.
  std::function<void(const runtime::AppHandle& app, const std::vector<std::string>& ids)> refresh_copied_flights;
};

// The services of this build: the photo import workbook writer, the local flight listing.
CopyServices default_copy_services();

struct CopyCounters {
  std::shared_ptr<ByteCounter> copied = std::make_shared<ByteCounter>(0);
  std::shared_ptr<ByteCounter> total = std::make_shared<ByteCounter>(0);
  // The photos (included rows) of the flights the run copies; the copy task counts those copied.
  std::shared_ptr<ByteCounter> photos = std::make_shared<ByteCounter>(0);
};

}  // namespace norva::handler::copy_file
