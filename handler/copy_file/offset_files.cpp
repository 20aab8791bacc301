/*
 * Writes an import workbook and position files for each flight folder with rows, then one combined
 * workbook for the whole import. create_cc_files hands the flights to bounded workers; each worker
 * marks only its own slot of a shared array, and the slots are gathered in folder order once the
 * workers' call returns. A failed flight stops neither the others nor the combined workbook. The
 * workbooks themselves come from the caller's writer, which several workers may call at the same
 * time.
 */
#include "handler/copy_file/offset_files.h"

#include <algorithm>
#include <filesystem>

#include "config/flights/transformed_pos.h"
#include "handler/runtime/bounded_workers.h"
#include "handler/copy_file/photo_names.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/camera_photo_listing.h"
#include "platform/files/replace_file.h"

namespace norva::handler::copy_file {
namespace {

using logger::Level;
using logger::log_message;

constexpr std::size_t kOffsetFilesAtOnce = 10;

}  // namespace

std::vector<FilterPos> sorted_by_row_id(std::vector<FilterPos> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const FilterPos& a, const FilterPos& b) { return a.row_id < b.row_id; });
  return rows;
}

std::optional<std::string> parent_folder(const std::string& folder) {
  // std::filesystem answers "/data/day1" as the parent of "/data/day1/", so trailing slashes go
  // first and the result is "/data". The last character is kept, so "/" stays a root.
  std::string text = folder;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const std::filesystem::path path(text);
  // A root is its own parent, and a bare name such as "day1" has an empty one.
  if (!path.has_parent_path() || path.parent_path() == path || path.parent_path().empty()) return std::nullopt;
  return path.parent_path().string();
}

Result<void> write_transformed_pos_files(const std::string& folder, const std::vector<FilterPos>& rows) {
  const auto number = folder_flight_number(folder);
  // No flight number counts as success, so write_cc_offset_file then answers success as well.
  if (!number) return {};
  const std::string base = read_photos::join_path(folder, "TransformedPOS" + *number);
  std::vector<CsvInfo> csv;
  std::vector<CCInfo> cc;
  for (const FilterPos& row : rows) {
    csv.push_back(csv_info_from(row));
    cc.push_back(cc_info_from(row));
  }
  const std::string csv_text = csv_info_text(csv);
  Result<void> outcome;
  // The braced list makes all three writes before the loop body runs, so an early failure cannot
  // keep a later file from being written. The .csv and .txt files get the same text.
  for (auto written : {platform::replace_file(base + ".csv", csv_text), platform::replace_file(base + ".txt", csv_text),
                       platform::replace_file(base + "_CC.txt", cc_info_text(cc))}) {
    if (!written && outcome) outcome = std::move(written);
  }
  return outcome;
}

Result<void> write_cc_offset_file(const std::string& folder, const std::vector<FilterPos>& rows,
                                  const std::vector<OpticalProperties>& opts, const BlockImportWriter& writer) {
  if (auto written = writer(folder, rows, false, 1, opts); !written) {
    log_message(Level::error, "生成cc文件失败,path:" + folder + ",报错信息:" + written.error());
    return written;
  }
  auto positions = write_transformed_pos_files(folder, rows);
  if (!positions) log_message(Level::error, "生成TransformedPOS文件失败,path:" + folder + ",报错信息:" + positions.error());
  return positions;
}

CcFilesOutcome create_cc_files(const std::vector<std::string>& paths, const std::map<std::string, std::vector<FilterPos>>& rows_by_path,
                     const std::vector<OpticalProperties>& opts, const BlockImportWriter& writer,
                     const std::shared_ptr<runtime::TaskRuntime>& runtime) {
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    // Keeping only paths found in the map lets the workers call at() without it throwing.
    if (rows_by_path.count(path) != 0) folders.push_back(path);
  }
  CcFilesOutcome outcome;
  // One char a folder, not vector<bool>: that packs its flags into shared bits, and workers
  // setting neighbouring ones would race.
  std::vector<char> failed(folders.size(), 0);
  runtime::for_each_item(runtime, folders.size(), kOffsetFilesAtOnce, [&](std::size_t i) {
    failed[i] = !write_cc_offset_file(folders[i], sorted_by_row_id(rows_by_path.at(folders[i])), opts, writer);
  });
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (failed[i]) outcome.failed_folders.push_back(folders[i]);
  }
  if (paths.empty()) {
    log_message(Level::error, "生成总cc文件,路径不存在[]");
    return outcome;
  }
  const auto parent = parent_folder(paths.front());
  if (!parent) {
    log_message(Level::error, "生成总cc文件,上级路径不存在" + logger::debug_quoted(paths.front()));
    return outcome;
  }
  std::vector<FilterPos> all;
  // Flights follow the map's order, by path text and not by their place in `paths`. Rows of a path
  // that `paths` lacks are included here although it got no files of its own.
  for (const auto& [path, rows] : rows_by_path) all.insert(all.end(), rows.begin(), rows.end());
  if (auto written = writer(*parent, all, true, rows_by_path.size(), opts); !written) {
    log_message(Level::error, "生成总cc文件失败,报错信息" + written.error());
    outcome.combined_failure = written.error();
  }
  return outcome;
}

}  // namespace norva::handler::copy_file
