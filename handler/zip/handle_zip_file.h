// The command that unpacks an archive beside itself, with its answer texts and log lines.
#pragma once

#include <string>

#include "config/result.h"

namespace norva::handler::zip {

// "解压文件完成" (also logged at info), followed by ",有<n>个不安全的条目(链接,或名称指向目标文件夹之外)未解压"
// when entries were left out; or the failure "解压文件失败:path:<path>,报错信息<error>"
// (also logged at error).
Result<std::string> handle_zip_file(const std::string& path);

}  // namespace norva::handler::zip
