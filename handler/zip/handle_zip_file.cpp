/*
 * Runs the unpacking under the configured limits and turns its outcome into one message that is
 * both logged and returned. Skipped entries do not make it a failure; their number is added to the
 * success text.
 */
#include "handler/zip/handle_zip_file.h"

#include "handler/logger/logger.h"
#include "handler/zip/unzip_beside.h"

namespace norva::handler::zip {

Result<std::string> handle_zip_file(const std::string& path) {
  using logger::Level;
  const auto unpacked = unzip_beside(path, configured_zip_limits());
  if (!unpacked) {
    std::string message = "解压文件失败:path:" + path + ",报错信息" + unpacked.error();
    logger::log_message(Level::error, message);
    return Error{std::move(message)};
  }
  std::string done = "解压文件完成";
  if (unpacked->skipped > 0) {
    done += ",有" + std::to_string(unpacked->skipped) + "个不安全的条目(链接,或名称指向目标文件夹之外)未解压";
  }
  logger::log_message(Level::info, done);
  return done;
}

}  // namespace norva::handler::zip
