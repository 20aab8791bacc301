// The photos a session has handed to ExifTool, in the order written, each settled by its own
// report block: a photo written under a temporary name is renamed into place only when ExifTool
// reports it written, and every unconfirmed temporary is deleted.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "handler/exiftool/report_blocks.h"

namespace norva::handler::exiftool {

struct HandedPhoto {
  std::size_t index = 0;                           // the caller's number for the photo
  std::filesystem::path final_path;                // where the photo ends
  std::optional<std::filesystem::path> temporary;  // the name ExifTool writes, renamed on success
  std::string target_argument;                     // the -filename= value (empty in place)
};

// A photo's end: written, or not with the reason.
using OnSettled = std::function<void(const HandedPhoto& photo, bool written, const std::string& reason)>;

// Whether each command's standard error is cut into a block of its own as well (the command ends
// with "-echo4 {ready}"), so that a photo not written is settled with ExifTool's own error line.
enum class ErrorBlocks { none, paired };

class PhotoLedger {
 public:
  explicit PhotoLedger(OnSettled on_settled, ErrorBlocks errors = ErrorBlocks::none)
      : on_settled_(std::move(on_settled)), paired_(errors == ErrorBlocks::paired) {}

  // Before the photo's arguments are written.
  void hand(HandedPhoto photo);
  // The next report block belongs to the oldest photo handed and not yet settled (once its error
  // block is there too, when they are paired).
  void settle_next(const ReportBlock& block);
  // The next block of standard error, when they are paired.
  void note_errors(const ReportBlock& block);
  // Every photo still open is settled: by its report when it came without its error block,
  // otherwise as not written (its temporary deleted).
  void settle_rest(const std::string& reason);

 private:
  struct Reports {
    HandedPhoto photo;
    ReportBlock report;
    ReportBlock errors;
  };
  std::optional<Reports> take_settled();
  void settle_by(const HandedPhoto& photo, const ReportBlock& report, const ReportBlock& errors);
  void settle(const HandedPhoto& photo, bool written, std::string reason);
  std::mutex mutex_;
  std::deque<HandedPhoto> open_;
  std::deque<ReportBlock> reports_;
  std::deque<ReportBlock> errors_;
  OnSettled on_settled_;
  bool paired_ = false;
};

// The first error ExifTool wrote to standard error for a command ("Error: File not found - a.JPG"
// gives "File not found - a.JPG"); empty when there is none.
std::string first_error_line(const ReportBlock& errors);

// The temporary name of a photo written under a new name: in the same folder, not ending in the
// photo's extension, so that nothing reads it as a finished photo, and without "%" (whose codes
// ExifTool would expand); distinct names keep distinct temporaries.
std::filesystem::path temporary_name_for(const std::filesystem::path& final_path);

// Moves `from` to `to` unless `to` exists already. The system's text on failure.
std::optional<std::string> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// ExifTool's own temporary of an in-place rewrite.
std::filesystem::path exiftool_temporary_of(const std::filesystem::path& photo);

// Folders whose path ExifTool must not see (it expands "%" codes in -filename= values): each gets
// a symbolic link without "%" in a scratch folder, removed when the object goes.
class FolderAliases {
 public:
  explicit FolderAliases(std::filesystem::path scratch) : scratch_(std::move(scratch)) {}
  ~FolderAliases();
  FolderAliases(const FolderAliases&) = delete;
  FolderAliases& operator=(const FolderAliases&) = delete;

  // The folder itself when it holds no "%", else its alias; none when no alias can be made.
  std::optional<std::filesystem::path> folder_for_exiftool(const std::filesystem::path& folder);

 private:
  std::filesystem::path scratch_;
  std::map<std::filesystem::path, std::filesystem::path> aliases_;
};

}  // namespace norva::handler::exiftool
