// The ExifTool side of an import whose camera writes positions while copying: collects every
// photo job of the import, then copies them in chunks of 50, one stay-open ExifTool per chunk and
// at most 10 at once. A stop request kills the running sessions and starts no other.
#pragma once

#include <filesystem>
#include <memory>

#include "handler/copy_file/copy_failures.h"
#include "handler/copy_file/copy_run.h"

namespace norva::handler::copy_file {

struct ExifDispatchSetup {
  std::filesystem::path program;  // ExifTool, absolute; empty when it was not found
  std::filesystem::path scratch;  // the program's temp folder
  std::shared_ptr<CopyFailures> failures;  // where photos ExifTool did not copy are noted
};

// Runs until the job channel has ended and every session has ended (or been stopped).
void dispatch_exif_jobs(const ExifDispatchSetup& setup, std::shared_ptr<ByteCounter> copied,
                        JobChannel::Receiver jobs, ResultSender results,
                        const std::shared_ptr<runtime::TaskRuntime>& runtime);

}  // namespace norva::handler::copy_file
