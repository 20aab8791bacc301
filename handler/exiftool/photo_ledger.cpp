/*
 * Matches ExifTool's answers to photos purely by order and settles the photos one by one. Open
 * photos, reports and, in paired mode, error blocks wait in queues under one mutex. settle_next
 * and note_errors add blocks, take_settled removes a complete set from the fronts, and settle_by
 * judges it outside the lock, renames the temporary and ends in settle, which calls on_settled_.
 * The file also names the temporaries and links folders whose paths ExifTool would misread.
 */
#include "handler/exiftool/photo_ledger.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "config/codec/failure.h"
#include "platform/files/replace_file.h"

namespace norva::handler::exiftool {

// The order of calls must be the order of the commands, since nothing else ties an answer to its
// photo.
void PhotoLedger::hand(HandedPhoto photo) {
  std::lock_guard lock(mutex_);
  open_.push_back(std::move(photo));
}

void PhotoLedger::settle_next(const ReportBlock& block) {
  {
    // A photo is handed before its command is written: a block beyond the photos open is stray.
    std::lock_guard lock(mutex_);
    if (reports_.size() >= open_.size()) return;
    reports_.push_back(block);
  }
  while (auto reports = take_settled()) settle_by(reports->photo, reports->report, reports->errors);
}

// The two blocks of a photo may come in either order, so both this and settle_next try to settle
// after adding theirs.
void PhotoLedger::note_errors(const ReportBlock& block) {
  {
    std::lock_guard lock(mutex_);
    if (!paired_ || errors_.size() >= open_.size()) return;
    errors_.push_back(block);
  }
  while (auto reports = take_settled()) settle_by(reports->photo, reports->report, reports->errors);
}

// Returns nothing until the front photo is complete. In paired mode, with A and B open, two
// reports and one error block, it yields A and then waits for B's error block. The set is moved
// out so that the callback runs without the mutex held.
std::optional<PhotoLedger::Reports> PhotoLedger::take_settled() {
  std::lock_guard lock(mutex_);
  if (open_.empty() || reports_.empty()) return std::nullopt;
  if (paired_ && errors_.empty()) return std::nullopt;
  Reports reports{std::move(open_.front()), std::move(reports_.front()), {}};
  open_.pop_front();
  reports_.pop_front();
  if (paired_) {
    reports.errors = std::move(errors_.front());
    errors_.pop_front();
  }
  return reports;
}

void PhotoLedger::settle_by(const HandedPhoto& photo, const ReportBlock& report, const ReportBlock& errors) {
  const PhotoOutcome outcome = outcome_of(report);
  if (!outcome.written) {
    // ExifTool's own error line is preferred; the reason drawn from the report serves when there
    // is none.
    const std::string error = first_error_line(errors);
    settle(photo, false, error.empty() ? outcome.reason : error);
    return;
  }
  if (!photo.temporary) {
    settle(photo, true, "");
    return;
  }
  // Guards against an answer matched to the wrong photo. A report that names no target fails here
  // as well.
  if (outcome.reported_target != photo.target_argument) {
    settle(photo, false, "ExifTool reported another target: " + outcome.reported_target.value_or(""));
    return;
  }
  if (auto failed = rename_without_replacing(*photo.temporary, photo.final_path)) {
    settle(photo, false, *failed);
    return;
  }
  settle(photo, true, "");
}

void PhotoLedger::settle_rest(const std::string& reason) {
  std::deque<HandedPhoto> rest;
  std::deque<ReportBlock> reports;
  {
    std::lock_guard lock(mutex_);
    // Once the queues are emptied, blocks that arrive late find no open photo and are dropped.
    rest.swap(open_);
    reports.swap(reports_);
    errors_.clear();
  }
  for (const HandedPhoto& photo : rest) {
    if (reports.empty()) {
      settle(photo, false, reason);
      continue;
    }
    // A report that came without its error block still decides its photo. With three photos open
    // and one report, the first is judged by it and the other two fail with the given reason.
    settle_by(photo, reports.front(), {});
    reports.pop_front();
  }
}

std::string first_error_line(const ReportBlock& errors) {
  constexpr std::string_view kError = "Error: ";
  for (const std::string& line : errors.lines) {
    std::string_view text = line;
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    // "Error: File not found - a.JPG" yields "File not found - a.JPG"; warnings and other lines
    // are passed over.
    if (text.starts_with(kError)) return std::string(text.substr(kError.size()));
  }
  return {};
}

void PhotoLedger::settle(const HandedPhoto& photo, bool written, std::string reason) {
  // Covers a failed rename too, so no temporary of a failed photo is left on purpose.
  if (!written && photo.temporary) {
    std::error_code ignored;
    std::filesystem::remove(*photo.temporary, ignored);
  }
  on_settled_(photo, written, reason);
}

std::filesystem::path temporary_name_for(const std::filesystem::path& final_path) {
  // ExifTool expands "%" codes in the name it is given: "%" becomes "~p" and "~" "~~", so that
  // two photos of one folder never share a temporary.
  std::string name;
  // "a%.JPG" becomes "a~p.JPG" and "a~p.JPG" becomes "a~~p.JPG"; without the doubled "~" both
  // would get the same name.
  for (const char c : final_path.filename().string()) {
    if (c == '%') {
      name += "~p";
    } else if (c == '~') {
      name += "~~";
    } else {
      name += c;
    }
  }
  // Staying in the final folder keeps the later rename within one directory.
  return final_path.parent_path() / (name + std::string(platform::kPhotoPartSuffix));
}

std::optional<std::string> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The kernel checks and renames in one step, so a file that appears in between is not
  // overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return std::nullopt;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the flag: a hard link refuses an existing name just the same.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return std::nullopt;
    }
  }
  // Saved before building any text, which could change errno. After the fallback it holds the
  // error of link.
  const int error = errno;
  if (error == EEXIST) return "target already exists: " + to.string();
  return codec::io_failure(error).text();
}

std::filesystem::path exiftool_temporary_of(const std::filesystem::path& photo) {
  std::filesystem::path out = photo;
  out += "_exiftool_tmp";
  return out;
}

FolderAliases::~FolderAliases() {
  for (const auto& [folder, alias] : aliases_) {
    std::error_code ignored;
    // Removes the link itself, not the folder it points to.
    std::filesystem::remove(alias, ignored);
  }
}

std::optional<std::filesystem::path> FolderAliases::folder_for_exiftool(const std::filesystem::path& folder) {
  if (folder.string().find('%') == std::string::npos) return folder;
  if (const auto found = aliases_.find(folder); found != aliases_.end()) return found->second;
  // An alias below such a path would contain a "%" as well.
  if (scratch_.string().find('%') != std::string::npos) return std::nullopt;
  // Shared by all objects of the process; together with the process id it keeps their link names
  // apart.
  static std::atomic<unsigned> counter{0};
  std::error_code error;
  std::filesystem::create_directories(scratch_, error);
  const std::filesystem::path alias =
      scratch_ / ("exiftool-folder-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove(alias, error);
  // The target is made absolute because a relative one would be resolved from the scratch folder.
  // This call sets error anew, so only its result counts below.
  std::filesystem::create_directory_symlink(std::filesystem::absolute(folder, error), alias, error);
  if (error) return std::nullopt;
  aliases_.emplace(folder, alias);
  return alias;
}

}  // namespace norva::handler::exiftool
