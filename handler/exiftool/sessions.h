// The two ExifTool sessions: copying up to 50 photos from the camera while tagging them, and
// tagging up to 50 photos already on disk, in place or as copies under new names. Each runs one
// stay-open ExifTool, holds one permit of its caller from before the start to the end, writes all
// its photos without waiting for answers, and settles each photo by its own report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <semaphore>
#include <stop_token>
#include <string>
#include <vector>

#include "config/norva_info/norva_info.h"
#include "config/position_row/filter_pos.h"
#include "handler/exiftool/tag_text.h"

namespace norva::handler::exiftool {

using Permits = std::counting_semaphore<64>;

// What every session needs of its surroundings.
struct SessionSetup {
  std::filesystem::path program;  // ExifTool, absolute
  std::filesystem::path scratch;  // the program's temp folder (aliases of folders holding "%")
  std::shared_ptr<Permits> permits;
  std::stop_token stop;           // a stop request kills ExifTool at once
};

// One photo copied through ExifTool.
struct ExifCopyJob {
  FilterPos pos;
  std::string dest_path;          // the finished photo
  std::vector<std::string> tags;  // its tag arguments (build_tag_block)
  std::string source_path;        // the photo on the camera
  std::string source_disk;        // the camera disk that holds it
};

struct CopySinks {
  std::function<void(std::uint64_t bytes)> add_copied;
  // Hands a copied photo's row to the copy task; false when its channel is closed.
  std::function<bool(FilterPos row)> send_row;
  // A photo not copied, with why; `reported` when ExifTool (or the session's own check) refused
  // it, false when it was never confirmed (the process ended or was stopped first).
  std::function<void(const ExifCopyJob& job, const std::string& reason, bool reported)> photo_failed;
};

// Copies the jobs. A photo is reported (its size counted, its row sent with `copy` true) only
// after ExifTool reported it written and it was renamed from its temporary name into place;
// photos not confirmed leave nothing behind and go to `photo_failed` with the reason. Returns after
// the last report has been handled.
void handle_exif_tool(const std::vector<ExifCopyJob>& jobs, const SessionSetup& setup, const CopySinks& sinks);

// The outcome of a write session for its caller's failure text.
struct WriteTally {
  std::size_t written = 0;
  std::size_t failed = 0;        // rows with `copy` true not written
  std::string first_reason;
};

struct WriteSessionInput {
  Norvainfo info;
  std::vector<FilterPos> rows;
  bool new_name_mode = false;
  std::string namespace_uri;
  Clock clock;
  // Progress: 10 for every ten photos written, then once the rest (0 to 9).
  std::function<void(std::uint64_t)> progress;
};

WriteTally write_exif_by_pos(const WriteSessionInput& input, const SessionSetup& setup);

}  // namespace norva::handler::exiftool
