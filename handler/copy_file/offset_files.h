// A copied flight's offset files: its photo import workbook and, once that is written, the three
// TransformedPOS files of its folder; and the same for every flight of an import with the import's
// combined workbook.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/position_row/filter_pos.h"
#include "config/xml_type/optical_properties.h"
#include "handler/copy_file/copy_run.h"

namespace norva::handler::copy_file {

// The rows in ascending row_id order (absent first, texts by bytes), equal ones in their order.
std::vector<FilterPos> sorted_by_row_id(std::vector<FilterPos> rows);

// The folder above `folder` (a trailing "/" ignored); none for a root or a bare name.
std::optional<std::string> parent_folder(const std::string& folder);

// TransformedPOS<F>.csv, .txt and _CC.txt in `folder`, F the flight number of the folder text;
// nothing without one. A file that cannot be written is left out; the others are still written.
// The first failure is answered.
Result<void> write_transformed_pos_files(const std::string& folder, const std::vector<FilterPos>& rows);

// The flight's workbook through `writer`, then its TransformedPOS files; a failed workbook is
// logged ("生成cc文件失败,path:{},报错信息:{}") and no position file is written. The failure
// (of the workbook or of a position file) is answered.
Result<void> write_cc_offset_file(const std::string& folder, const std::vector<FilterPos>& rows,
                                  const std::vector<OpticalProperties>& opts, const BlockImportWriter& writer);

// For each path that has rows: write_cc_offset_file with its rows sorted by row_id, at most 10 at
// once; then the import's combined workbook in the parent of the first path, with every flight's
// rows as stored. Failures are logged; the answer holds the folders whose own files failed, and
// the combined workbook's failure (every flight's then).
struct CcFilesOutcome {
  std::vector<std::string> failed_folders;
  std::optional<std::string> combined_failure;
};
CcFilesOutcome create_cc_files(const std::vector<std::string>& paths, const std::map<std::string, std::vector<FilterPos>>& rows_by_path,
                     const std::vector<OpticalProperties>& opts, const BlockImportWriter& writer,
                     const std::shared_ptr<runtime::TaskRuntime>& runtime);

}  // namespace norva::handler::copy_file
