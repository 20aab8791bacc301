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

// A job's argument block must end with its one "-execute" line and hold no CR or NUL: otherwise
// it would run no command, or two, and every later report would be taken for the wrong photo.
bool is_one_command(const std::string& args) {
  constexpr std::string_view kEnd = "\n-execute\n";
  if (args.size() < kEnd.size() || !args.ends_with(kEnd)) return false;
  if (args.find_first_of(std::string_view("\r\0", 2)) != std::string::npos) return false;
  const std::string_view body(args.data(), args.size() - kEnd.size() + 1);
  return body.find("\n-execute") == std::string_view::npos && !body.starts_with("-execute") &&
         body.find("\n-stay_open") == std::string_view::npos && !body.starts_with("-stay_open");
}

}  // namespace

void handle_exif_tool(const std::vector<ExifCopyJob>& jobs, const SessionSetup& setup, const CopySinks& sinks) {
  PermitHold permit(setup.permits);
  if (setup.stop.stop_requested()) return;
  auto failed = [&](const FilterPos& row, const std::string& reason, bool reported) {
    if (sinks.photo_failed) sinks.photo_failed(row, reason, reported);
  };
  PhotoLedger ledger([&](const HandedPhoto& photo, bool written, const std::string& reason) {
    if (!written) {
      failed(jobs[photo.index].pos, reason, reason != kNotConfirmed);
      return;
    }
    FilterPos row = jobs[photo.index].pos;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(photo.final_path, error);
    if (error) {
      log_message(Level::error, "读取文件信息失败路径：" + photo.final_path.string() + ",报错信息" + error.message());
      row.copy = false;
      failed(row, "读取文件信息失败: " + error.message(), false);
    } else {
      if (sinks.add_copied) sinks.add_copied(size);
      row.copy = true;
    }
    if (sinks.send_row && !sinks.send_row(std::move(row))) {
      log_message(Level::error, "copy_sender发送管道失败,报错信息channel closed");
    }
  });
  auto process = StayOpenProcess::start(setup.program, [&](ReportBlock&& block) { ledger.settle_next(block); });
  if (!process) {
    log_message(Level::error, "启动exiftool程序失败,报错信息" + process.error());
    return;
  }
  StopKill stop_kill(setup.stop, **process);
  FolderAliases aliases(setup.scratch);
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    if (setup.stop.stop_requested() || (*process)->killed()) {
      // The Part's cancel piece; the process is already being killed, so a failure is expected.
      (void)(*process)->write("-k\n");
      (*process)->kill();
      break;
    }
    const ExifCopyJob& job = jobs[index];
    HandedPhoto photo;
    photo.index = index;
    photo.final_path = job.dest_path;
    photo.temporary = temporary_name_for(photo.final_path);
    const auto folder = aliases.folder_for_exiftool(photo.final_path.parent_path());
    if (!is_one_line(job.dest_path) || !is_one_command(job.args) || !folder) {
      log_message(Level::error, "exiftool参数含有换行符,已跳过:" + job.dest_path);
      failed(job.pos, "exiftool参数含有换行符", true);
      continue;
    }
    photo.target_argument = (*folder / photo.temporary->filename()).string();
    auto head = encode_file_name("-filename=" + photo.target_argument + "\n");
    if (!head) {
      log_message(Level::error, "GBK编码失败,报错信息" + head.error());
      failed(job.pos, "GBK编码失败: " + head.error(), true);
      continue;
    }
    std::error_code ignored;
    std::filesystem::remove(*photo.temporary, ignored);
    ledger.hand(photo);
    if (auto written = (*process)->write(*head); !written) {
      console::print_console_line("exiftool_stdin.write error2: " + written.error());
      continue;
    }
    if (auto written = (*process)->write(job.args); !written) {
      console::print_console_line("exiftool_stdin.write error1: " + written.error());
    }
  }
  (*process)->finish("handle_exif_tool");
  ledger.settle_rest(kNotConfirmed);
}

}  // namespace norva::handler::exiftool
