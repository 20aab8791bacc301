/*
 * Turns photo rows and camera groups into an .xlsx file and publishes it in a folder as a complete
 * file. write_block_import_workbook chooses the name, has the sheets written to a temporary file
 * in that same folder, and flushes it to disk before giving it its final name. A hard link or a
 * rename does the publishing, and the temporary name is removed on success and failure alike.
 * Within the workbook the four sheets share one status, so the first writer error silences later
 * cell writes and is the one reported.
 */
#include "handler/xlsx/block_import_workbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "handler/camera_data/use_wgs84.h"
#include "handler/logger/logger.h"
#include "handler/xlsx/block_import_name.h"
#include "handler/xlsx/unicode_upper.h"
#include "platform/files/replace_file.h"

namespace norva::handler::xlsx {
namespace fs = std::filesystem;
namespace {

constexpr double kColumnWidth = 18;

Error os_error(int code) { return Error{std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"}; }

Error writer_error(lxw_error code) { return Error{std::string("xlsx: ") + lxw_strerror(code)}; }

// Writes one sheet row by row; the first failing call is kept and ends the writing.
class SheetWriter {
 public:
  // `widths` is a column count: the range set runs from column 0 to widths - 1, so 5 covers
  // columns 0 to 4.
  SheetWriter(lxw_workbook* book, const char* name, lxw_col_t widths, lxw_error& status)
      : sheet_(workbook_add_worksheet(book, name)), status_(status) {
    if (!sheet_) {
      fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
      return;
    }
    check(worksheet_set_column(sheet_, 0, widths - 1, kColumnWidth, nullptr));
  }
  void text(lxw_row_t row, lxw_col_t col, const std::string& value) {
    if (ok()) check(worksheet_write_string(sheet_, row, col, value.c_str(), nullptr));
  }
  // An absent text leaves its cell unwritten, unlike an absent number, for which first_of supplies
  // 0.
  void text(lxw_row_t row, lxw_col_t col, const std::optional<std::string>& value) {
    if (value) text(row, col, *value);
  }
  void number(lxw_row_t row, lxw_col_t col, double value) {
    if (ok()) check(worksheet_write_number(sheet_, row, col, value, nullptr));
  }
  void header(std::initializer_list<const char*> names) {
    lxw_col_t col = 0;
    // The explicit std::string selects the plain overload; a bare const char* converts equally
    // well to both parameter types and the call would be ambiguous.
    for (const char* name : names) text(0, col++, std::string(name));
  }
  bool ok() const { return status_ == LXW_NO_ERROR; }

 private:
  void check(lxw_error code) {
    if (code != LXW_NO_ERROR) fail(code);
  }
  void fail(lxw_error code) {
    // A later code never overwrites the first one, which is nearest to the cause.
    if (ok()) status_ = code;
  }
  lxw_worksheet* sheet_;
  lxw_error& status_;
};

// The calculated value wins even when it is 0, because the choice depends on presence and not on
// the number. With neither present the result is 0.
double first_of(const std::optional<double>& calculated, const std::optional<double>& raw) {
  return calculated.value_or(raw.value_or(0.0));
}

// A row index past the sheet's last row is the writer's own limit error.
lxw_row_t data_row(std::size_t index) {
  // The + 1 skips the header, so index 0 goes to row 1. Capping before the cast also keeps a huge
  // index from wrapping round to a valid low row.
  return index + 1 > LXW_ROW_MAX ? LXW_ROW_MAX : static_cast<lxw_row_t>(index + 1);
}

lxw_error fill_workbook(lxw_workbook* book, const std::vector<FilterPos>& rows,
                        const std::vector<OpticalProperties>& photogroups) {
  lxw_error status = LXW_NO_ERROR;
  {
    SheetWriter sheet(book, "Photogroups", 13, status);
    sheet.header({"Name", "Width", "Height", "FocalLength", "SensorSize", "PrincipalPointX", "PrincipalPointY", "K1",
                  "K2", "K3", "P1", "P2"});
    for (std::size_t i = 0; i < photogroups.size() && sheet.ok(); ++i) {
      const OpticalProperties& group = photogroups[i];
      const lxw_row_t row = data_row(i);
      sheet.text(row, 0, unicode_upper(group.name));
      const double numbers[] = {static_cast<double>(group.image_dimensions.width),
                                static_cast<double>(group.image_dimensions.height),
                                group.focal_length,
                                group.sensor_size,
                                group.principal_point.x,
                                group.principal_point.y,
                                group.distortion.k1,
                                group.distortion.k2,
                                group.distortion.k3,
                                group.distortion.p1,
                                group.distortion.p2};
      // Column 0 holds the name, so the order of the array must match the header from "Width"
      // onwards.
      lxw_col_t col = 1;
      for (double value : numbers) sheet.number(row, col++, value);
    }
  }
  {
    SheetWriter sheet(book, "Photos", 10, status);
    sheet.header({"Name", "PhotogroupName", "Directory", "Longitude", "Latitude", "Height", "Yaw", "Pitch", "Roll"});
    for (std::size_t i = 0; i < rows.size() && sheet.ok(); ++i) {
      const FilterPos& pos = rows[i];
      const lxw_row_t row = data_row(i);
      sheet.text(row, 0, pos.file_name);
      sheet.text(row, 1, pos.photogroup_name);
      sheet.text(row, 2, pos.directory);
      sheet.number(row, 3, first_of(pos.p_lon, pos.lon));
      sheet.number(row, 4, first_of(pos.p_lat, pos.lat));
      sheet.number(row, 5, first_of(pos.p_abs_alt, pos.abs_alt));
      sheet.number(row, 6, first_of(pos.p_yaw, pos.yaw));
      sheet.number(row, 7, first_of(pos.p_pitch, pos.pitch));
      // Roll is the one angle written with its sign reversed: 2.5 becomes -2.5.
      sheet.number(row, 8, -first_of(pos.p_roll, pos.roll));
    }
  }
  {
    SheetWriter sheet(book, "ControlPoints", 5, status);
    sheet.header({"Name", "Longitude", "Latitude", "Height"});
  }
  {
    SheetWriter sheet(book, "Options", 4, status);
    sheet.header({"OptionName", "Value"});
    sheet.text(1, 0, std::string("SRS"));
    sheet.text(1, 1, std::string(camera_data::use_wgs84() ? "EPSG:4326" : "EPSG:4490"));
    sheet.text(2, 0, std::string("InRadians"));
    // FALSE is stored as text, not as a boolean cell.
    sheet.text(2, 1, std::string("FALSE"));
  }
  return status;
}

// A fresh temporary file in `folder`, closed, for the writer to fill. It gets the mode of every
// other file the program writes (0666 less the umask); the writer keeps it when it rewrites it.
Result<fs::path> make_temporary(const fs::path& folder) {
  int error = 0;
  // The file is made in the target folder itself, because neither link nor rename can cross file
  // systems.
  const auto [fd, name] = platform::create_temporary(folder / ".BlockImport", 0666, error);
  if (fd < 0) return os_error(error);
  close(fd);
  return name;
}

Result<void> write_temporary(const fs::path& temporary, const std::vector<FilterPos>& rows,
                             const std::vector<OpticalProperties>& photogroups) {
  lxw_workbook_options options{};
  // In this mode a row is flushed once a later one is started, so fill_workbook has to write the
  // rows of a sheet in ascending order and cannot return to an earlier one.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(temporary.c_str(), &options);
  if (!book) return Error{"xlsx: the workbook could not be created"};
  const lxw_error filled = fill_workbook(book, rows, photogroups);
  // The book is closed even when filling failed, because workbook_close also frees it. The filling
  // error is then reported ahead of a closing error, as it came first.
  const lxw_error closed = workbook_close(book);
  if (filled != LXW_NO_ERROR) return writer_error(filled);
  if (closed != LXW_NO_ERROR) return writer_error(closed);
  // The writer has closed its own handle by now, so the file is reopened just for fsync. Without
  // the flush, a system crash could leave the final name pointing at incomplete data.
  const int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return os_error(errno);
  const int synced = fsync(fd);
  // Saved at once, since close may change errno.
  const int sync_errno = errno;
  close(fd);
  if (synced != 0) return os_error(sync_errno);
  return {};
}

bool name_taken(const fs::path& path) {
  struct stat info {};
  // lstat looks at the entry itself, so a link whose destination is gone still counts as taken.
  return lstat(path.c_str(), &info) == 0;
}

// The folder's entries, files and folders alike, leaving out temporary files of writers at work.
Result<std::uint64_t> count_entries(const fs::path& folder) {
  std::error_code error;
  std::uint64_t count = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!platform::is_temporary_file_name(it->path().filename())) ++count;
  }
  if (error) return os_error(error.value());
  return count;
}

// Puts `temporary` at `target` without replacing anything that stands there: a hard link where the
// file system has them, otherwise a rename after an existence check. False when the name is taken.
Result<bool> place_without_replacing(const fs::path& temporary, const fs::path& target) {
  // link checks for the name and creates it in one step, so no other writer can slip in between
  // the two.
  if (link(temporary.c_str(), target.c_str()) == 0) return true;
  const int code = errno;
  if (code == EEXIST) return false;
  // These codes mean that a hard link cannot be made here, not that the target is unusable, so the
  // rename is tried. Other codes end the attempt.
  if (code != EPERM && code != ENOTSUP && code != EOPNOTSUPP && code != EMLINK && code != EXDEV) return os_error(code);
  if (name_taken(target)) return false;
  if (rename(temporary.c_str(), target.c_str()) != 0) return os_error(errno);
  return true;
}

Result<void> place(const fs::path& temporary, const fs::path& folder, const std::string& name) {
  auto placed = place_without_replacing(temporary, folder / name);
  if (!placed) return Error{placed.error()};
  if (*placed) return {};
  // The folder is counted only after a clash. With three entries in it, the taken name included,
  // the first try is "(3)", then "(4)" and so on until a name is free.
  auto k = count_entries(folder);
  if (!k) return Error{k.error()};
  for (std::uint64_t n = *k;; ++n) {
    placed = place_without_replacing(temporary, folder / clash_name(name, n));
    if (!placed) return Error{placed.error()};
    if (*placed) return {};
  }
}

}  // namespace

Result<void> write_block_import_workbook(const std::string& folder_text, const std::vector<FilterPos>& rows,
                                         bool combined, std::uint64_t flight_count,
                                         const std::vector<OpticalProperties>& photogroups) {
  const fs::path folder(folder_text);
  const BlockImportName name = block_import_name(rows, combined, flight_count);
  // Missing rows are no error: the workbook is still written, with its headings, photogroups and
  // options.
  if (rows.empty()) logger::log_message(logger::Level::info, "照片数据存在问题，cc文件数据异常");

  auto temporary = make_temporary(folder);
  if (!temporary) return Error{temporary.error()};
  Result<void> result = write_temporary(*temporary, rows, photogroups);
  if (result) {
    if (rows.empty()) {
      // A plain rename suits the fixed name of the empty table, as it replaces an earlier file in
      // one step.
      if (rename(temporary->c_str(), (folder / name.file_name).c_str()) != 0) result = os_error(errno);
    } else {
      result = place(*temporary, folder, name.file_name);
    }
  }
  // After a link this drops the second name of the same file, and after a failure it deletes the
  // partial one. After a rename the name is already gone, and the failing unlink is ignored.
  unlink(temporary->c_str());
  if (result && name.without_photo_number) {
    logger::log_message(logger::Level::warn,
                        "首张照片名中没有照片编号，导入表保存为不带编号的名称：" + (folder / name.file_name).string());
  }
  return result;
}

}  // namespace norva::handler::xlsx
