/*
 * Copies photos through one long-lived ExifTool process. The loop turns a job into a command that
 * writes the tagged result under a temporary name, and hands the photo to the ledger just before
 * writing that command. The process's callbacks feed answer blocks to the ledger, which renames or
 * discards the temporary and reports back through the lambda given to it, and that lambda calls
 * the sinks. After finish, settle_rest closes the photos still open.
 */
#include <algorithm>

#include "handler/exiftool/argument_text.h"
#include "handler/exiftool/photo_ledger.h"
#include "handler/exiftool/session_common.h"
#include "handler/exiftool/sessions.h"
#include "handler/logger/console.h"
#include "handler/logger/logger.h"

namespace norva::handler::exiftool {
namespace {

using logger::Level;
using logger::log_message;

// The reason of a photo whose session ended before ExifTool answered for it.
constexpr const char* kNotConfirmed = "not confirmed";

}  // namespace

void handle_exif_tool(const std::vector<ExifCopyJob>& jobs, const SessionSetup& setup, const CopySinks& sinks) {
  // Declared first and so destroyed last, after the process and the folder aliases.
  PermitHold permit(setup.permits);
  if (setup.stop.stop_requested()) return;
  auto failed = [&](const ExifCopyJob& job, const std::string& reason, bool reported) {
    if (sinks.photo_failed) sinks.photo_failed(job, reason, reported);
  };
  PhotoLedger ledger(
      [&](const HandedPhoto& photo, bool written, const std::string& reason) {
    if (!written) {
      // Compares the text, not the pointer: only a photo that ended with kNotConfirmed is passed
      // on as not reported.
      failed(jobs[photo.index], reason, reason != kNotConfirmed);
      return;
    }
    FilterPos row = jobs[photo.index].pos;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(photo.final_path, error);
    if (error) {
      log_message(Level::error, "读取文件信息失败路径：" + photo.final_path.string() + ",报错信息" + error.message());
      // The photo is in place but its size is unknown, so it counts as failed and its row still
      // goes out, with copy false. A photo that was not written sends no row.
      row.copy = false;
      failed(jobs[photo.index], "读取文件信息失败: " + error.message(), false);
    } else {
      if (sinks.add_copied) sinks.add_copied(size);
      row.copy = true;
    }
    if (sinks.send_row && !sinks.send_row(std::move(row))) {
      log_message(Level::error, "copy_sender发送管道失败,报错信息channel closed");
    }
      },
      ErrorBlocks::paired);
  // Each command also ends its standard error with "{ready}", so that a photo not written is told
  // by ExifTool's own error line.
  auto process = StayOpenProcess::start(
      setup.program, [&](ReportBlock&& block) { ledger.settle_next(block); },
      [&](ReportBlock&& block) { ledger.note_errors(block); });
  if (!process) {
    log_message(Level::error, "启动exiftool程序失败,报错信息" + process.error());
    return;
  }
  // Declared after the process it refers to, so it is destroyed before it.
  StopKill stop_kill(setup.stop, **process);
  FolderAliases aliases(setup.scratch);
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    if (setup.stop.stop_requested() || (*process)->killed()) {
      (*process)->write_cancel();
      (*process)->kill();
      break;
    }
    const ExifCopyJob& job = jobs[index];
    HandedPhoto photo;
    photo.index = index;
    photo.final_path = job.dest_path;
    photo.temporary = temporary_name_for(photo.final_path);
    const auto folder = aliases.folder_for_exiftool(photo.final_path.parent_path());
    if (!folder) {
      log_message(Level::error, "exiftool无法使用目标文件夹,已跳过:" + job.dest_path);
      failed(job, "exiftool无法使用目标文件夹", true);
      continue;
    }
    // ExifTool gets the alias folder, while the rename uses the real one. For /a/50%/x.JPG the
    // temporary lies in /a/50%, but this text names it under the alias. settle_by compares the
    // target ExifTool reports with exactly this text.
    photo.target_argument = (*folder / photo.temporary->filename()).string();
    auto target = encode_file_name("-filename=" + photo.target_argument);
    auto source = encode_file_name(path_argument(job.source_path));
    if (!target || !source) {
      log_message(Level::error, "GBK编码失败,报错信息" + (target ? source.error() : target.error()));
      failed(job, "GBK编码失败: " + (target ? source.error() : target.error()), true);
      continue;
    }
    std::vector<std::string> arguments{*target};
    arguments.insert(arguments.end(), job.tags.begin(), job.tags.end());
    arguments.push_back(*source);
    arguments.push_back("-v");
    arguments.push_back("-echo4");
    arguments.push_back("{ready}");
    auto command = ExifToolCommand::of(arguments);
    if (!command) {
      log_message(Level::error, "exiftool参数不安全,照片已跳过: " + command.error());
      // Skipped before hand, like the failures above: an open photo without a command would shift
      // later answers onto the wrong photos.
      failed(job, "exiftool参数不安全: " + command.error(), true);
      continue;
    }
    std::error_code ignored;
    // ExifTool does not write over an existing file with -filename, so a leftover temporary has to
    // go first.
    std::filesystem::remove(*photo.temporary, ignored);
    // Must precede the write, or a quick answer would find no open photo and be dropped.
    ledger.hand(photo);
    if (auto written = (*process)->write(*command); !written) {
      console::print_console_line("exiftool_stdin.write error1: " + written.error());
    }
  }
  (*process)->finish("handle_exif_tool");
  // With five photos handed and three answered, the last two fail here as not confirmed.
  ledger.settle_rest(kNotConfirmed);
}

}  // namespace norva::handler::exiftool
