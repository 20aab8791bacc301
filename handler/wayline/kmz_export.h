// Packing a route: the KML text staged as "<data>/temp/waylines/<name>/wpmz/template.kml" and that
// route folder packed into "<folder>/<name>.kmz".
#pragma once

#include <filesystem>
#include <string>

#include "config/result.h"

namespace norva::handler::wayline {

// Every directory and file under `source` (not the folder itself, links not followed), stored,
// dated 1980-01-01 00:00, with Unix attributes 0100755 (files) and 040755 (directories). The
// archive is written to a temporary name and renamed into place on success; a failure leaves the
// old file (if any) and no temporary. Logged "已导出航线文件" or "导出航线文件失败,目标路径:…".
Result<void> export_kmz(const std::filesystem::path& source, const std::filesystem::path& kmz);

// The route `name` (one plain file-name component) with KML `data`, staged under `data_dir` and
// packed into `folder`. Fails with the folder, template or archive error text.
Result<void> write_wayline_file(const std::string& name, const std::string& folder, const std::string& data,
                                const std::filesystem::path& data_dir);

}  // namespace norva::handler::wayline
