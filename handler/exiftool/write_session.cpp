/*
 * Writes tags into the photos of the rows marked for copying by feeding commands to one
 * long-running ExifTool process. For each row the loop builds the tag block, completes the
 * arguments, records the photo in the ledger and then sends the command. Report blocks come back
 * through a callback that settles the ledger, whose own callback updates the tally. A photo that
 * fails before its command is sent is counted as failed at once, and the loop goes on with the
 * next row.
 */
#include <mutex>

#include "handler/exiftool/argument_text.h"
#include "handler/exiftool/photo_ledger.h"
#include "handler/exiftool/sessions.h"
#include "handler/exiftool/session_common.h"
#include "handler/exiftool/stay_open_process.h"
#include "handler/exiftool/tag_builders.h"
#include "handler/logger/logger.h"
#include "handler/logger/console.h"

namespace norva::handler::exiftool {
namespace {

using logger::Level;
using logger::log_message;

}  // namespace

WriteTally write_exif_by_pos(const WriteSessionInput& input, const SessionSetup& setup) {
  PermitHold permit(setup.permits);
  WriteTally tally;
  std::mutex tally_mutex;
  std::uint64_t unsent = 0;
  // Takes tally_mutex itself, so it must not be called while that mutex is held. Only the first
  // reason is kept; later failures just raise the count.
  auto fail = [&](const std::string& reason) {
    std::lock_guard lock(tally_mutex);
    ++tally.failed;
    if (tally.first_reason.empty()) tally.first_reason = reason;
  };
  PhotoLedger ledger([&](const HandedPhoto&, bool written, const std::string& reason) {
    if (!written) {
      fail(reason);
      return;
    }
    std::lock_guard lock(tally_mutex);
    ++tally.written;
    // Progress goes out in steps of ten: 23 written photos give two calls with 10 here and a last
    // one with 3 at the end.
    if (++unsent == 10) {
      unsent = 0;
      if (input.progress) input.progress(10);
    }
  });
  // The report callback uses the ledger, so the ledger is built before the process starts.
  auto process = StayOpenProcess::start(setup.program, [&](ReportBlock&& block) { ledger.settle_next(block); });
  if (!process) {
    log_message(Level::error, "启动exiftool程序失败,报错信息" + process.error());
    for (const FilterPos& row : input.rows) {
      if (row.copy) fail("启动exiftool程序失败,报错信息" + process.error());
    }
    return tally;
  }
  StopKill stop_kill(setup.stop, **process);
  FolderAliases aliases(setup.scratch);
  for (std::size_t index = 0; index < input.rows.size() && !(*process)->killed(); ++index) {
    const FilterPos& row = input.rows[index];
    if (!row.copy) continue;
    // In this mode a row without a directory has no destination; it is passed over without being
    // counted.
    if (input.new_name_mode && !row.directory) continue;
    const std::string path = row.path.value_or("");
    auto block = build_tag_block(row, input.info, input.clock, input.namespace_uri);
    if (!block) {
      log_message(Level::error, block.error());
      fail(block.error());
      continue;
    }
    HandedPhoto photo;
    photo.index = index;
    std::vector<std::string> arguments;
    if (input.new_name_mode) {
      photo.final_path = std::filesystem::path(*row.directory) / row.file_name.value_or("");
      photo.temporary = temporary_name_for(photo.final_path);
      // ExifTool reads % in a -filename value as a format code, so the folder goes through an
      // alias. final_path keeps the real folder.
      const auto folder = aliases.folder_for_exiftool(photo.final_path.parent_path());
      if (!folder) {
        fail("no alias for a folder holding %: " + photo.final_path.parent_path().string());
        continue;
      }
      photo.target_argument = (*folder / photo.temporary->filename()).string();
      arguments.push_back("-filename=" + photo.target_argument);
      arguments.insert(arguments.end(), block->begin(), block->end());
      arguments.push_back(path_argument(path));
      arguments.push_back("-v");
    } else {
      photo.final_path = path;
      arguments = std::move(block).value();
      arguments.push_back(path_argument(path));
      arguments.push_back("-overwrite_original");
    }
    // The photo's path goes out in the file system's encoding; a copy under a new name sends all
    // of its arguments so.
    bool encoded = true;
    // When writing in place only the last two arguments are encoded, the path and the option after
    // it: with seven arguments the loop starts at index 5 and leaves the tags as built.
    for (std::size_t i = input.new_name_mode ? 0 : arguments.size() - 2; i < arguments.size() && encoded; ++i) {
      auto text = encode_file_name(arguments[i]);
      if (!text) log_message(Level::error, "GBK编码失败,报错信息" + text.error());
      encoded = text.ok();
      if (encoded) arguments[i] = std::move(text).value();
    }
    if (!encoded) {
      fail("GBK编码失败");
      continue;
    }
    auto command = ExifToolCommand::of(arguments);
    if (!command) {
      log_message(Level::error, "exiftool参数不安全,照片已跳过: " + command.error());
      fail(command.error());
      continue;
    }
    std::error_code ignored;
    // ExifTool refuses to write when the target or its temporary file already exists, so leftovers
    // go first. Failure to remove one does not stop the photo.
    if (photo.temporary) std::filesystem::remove(*photo.temporary, ignored);
    if (!input.new_name_mode) std::filesystem::remove(exiftool_temporary_of(photo.final_path), ignored);
    // Handed over before the write, so that a fast report finds its photo in the ledger.
    ledger.hand(photo);
    if (auto w = (*process)->write(*command); !w) console::print_console_line("exiftool_stdin.write error4: " + w.error());
  }
  (*process)->finish("write_exif_by_pos");
  // Photos whose report never came are settled here, including those whose write failed and was
  // only printed.
  ledger.settle_rest((*process)->killed() ? "ExifTool was stopped" : "ExifTool ended without reporting the photo");
  if (input.progress) input.progress(unsent);
  return tally;
}

}  // namespace norva::handler::exiftool
