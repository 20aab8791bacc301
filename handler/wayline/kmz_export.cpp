/*
 * Stages a route's KML text on disk and packs the route folder into a KMZ through libzip.
 * write_wayline_file checks the name, writes the template and calls export_kmz, which logs how
 * write_archive ended. Inside, pack walks the folder and hands entries to add_file or
 * add_directory; both finish with stamp, so date and mode do not depend on the source files. The
 * helpers share one archive handle, owned by write_archive, which must close or discard it.
 */
#include "handler/wayline/kmz_export.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "config/file_name/plain_file_name.h"
#include "handler/logger/logger.h"
#include "handler/wayline/zip_failure_text.h"
#include "platform/files/replace_file.h"

namespace norva::handler::wayline {
namespace fs = std::filesystem;
namespace {

// A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below, so
// this is 0 + 32 + 1 = 33.
constexpr std::uint16_t kDosDate1980 = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
// For Unix entries the mode sits in the upper 16 bits of the external attributes; 0100000 marks a
// regular file and 040000 a directory.
constexpr std::uint32_t kFileAttributes = 0100755u << 16;
constexpr std::uint32_t kDirectoryAttributes = 040755u << 16;

Result<void> stamp(zip_t* archive, zip_int64_t index, std::uint32_t attributes) {
  if (zip_set_file_compression(archive, index, ZIP_CM_STORE, 0) != 0 ||
      zip_file_set_dostime(archive, index, 0, kDosDate1980, 0) != 0 ||
      zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, attributes) != 0) {
    return Error{archive_error(archive)};
  }
  return {};
}

Result<void> add_file(zip_t* archive, const fs::path& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  // An empty file sets the fail bit on content, not on in, so it passes the check below and is
  // packed with no bytes.
  content << in.rdbuf();
  if (!in && !in.eof()) return Error{"cannot read " + file.string()};
  const std::string bytes = content.str();
  // malloc(0) may return null, which would look like exhausted memory, so an empty file asks for
  // one byte.
  void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
  if (!copy) return Error{"out of memory"};
  std::memcpy(copy, bytes.data(), bytes.size());
  // The final 1 makes libzip free the copy along with the source. If no source is created, the
  // copy is still ours to free.
  zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
  if (!source) {
    std::free(copy);
    return Error{archive_error(archive)};
  }
  const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  // A successful add passes the source to the archive; after a failed one it still belongs to the
  // caller.
  if (index < 0) {
    zip_source_free(source);
    return Error{archive_error(archive)};
  }
  return stamp(archive, index, kFileAttributes);
}

Result<void> add_directory(zip_t* archive, std::string name) {
  // back() needs a non-empty name, which holds because the walk in pack does not yield the source
  // folder itself.
  if (name.back() != '/' && name.back() != '\\') name += '/';
  const zip_int64_t index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
  if (index < 0) return Error{archive_error(archive)};
  return stamp(archive, index, kDirectoryAttributes);
}

Result<void> pack(zip_t* archive, const fs::path& source) {
  std::error_code error;
  fs::recursive_directory_iterator it(source, fs::directory_options::skip_permission_denied, error);
  if (error) return Error{error.message()};
  // A folder is visited before its contents, so "wpmz/" precedes "wpmz/template.kml". A failed
  // increment moves the iterator to the end, which is why the error is tested again after the
  // loop.
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return Error{error.message()};
    const std::string name = it->path().lexically_relative(source).generic_string();
    std::error_code kind_error;
    const auto status = it->symlink_status(kind_error);
    // An entry whose status cannot be read is left out and the export goes on.
    if (kind_error) continue;
    auto added = fs::is_regular_file(status) ? add_file(archive, it->path(), name) : add_directory(archive, name);
    if (!added) return added;
  }
  if (error) return Error{error.message()};
  return {};
}

Result<void> write_archive(const fs::path& source, const fs::path& kmz) {
  std::error_code error;
  if (!fs::is_directory(source, error)) return Error{"not a folder: " + source.string()};
  if (fs::is_directory(kmz, error)) return Error{"a folder stands at " + kmz.string()};
  int code = 0;
  // The truncate flag makes libzip ignore an existing archive's contents; the file at kmz is
  // replaced only by zip_close.
  zip_t* archive = zip_open(kmz.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    return Error{zip_code_text(code)};
  }
  auto packed = pack(archive, source);
  if (!packed) {
    zip_discard(archive);
    return packed;
  }
  // A failed zip_close leaves the archive open, so it must still be discarded, and its error text
  // copied before that frees it.
  if (zip_close(archive) != 0) {
    std::string text = archive_error(archive);
    zip_discard(archive);
    return Error{text};
  }
  return {};
}

}  // namespace

Result<void> export_kmz(const fs::path& source, const fs::path& kmz) {
  auto written = write_archive(source, kmz);
  if (!written) {
    logger::log_message(logger::Level::error,
                        "导出航线文件失败,目标路径:" + kmz.string() + ",报错信息" + written.error());
    return written;
  }
  logger::log_message(logger::Level::info, "已导出航线文件");
  return {};
}

Result<void> write_wayline_file(const std::string& name, const std::string& folder, const std::string& data,
                                const fs::path& data_dir) {
  // The name becomes a folder under the staging area and part of the output file name, so it is
  // checked before a path is built from it.
  if (!file_name::is_plain(name)) return Error{"invalid route name: " + name};
  const fs::path route = data_dir / "temp" / "waylines" / name;
  const fs::path template_folder = route / "wpmz";
  std::error_code error;
  fs::create_directories(template_folder, error);
  if (error) return Error{error.message() + " (os error " + std::to_string(error.value()) + ")"};
  auto written = platform::replace_file(template_folder / "template.kml", data);
  if (!written) return written;
  return export_kmz(route, fs::path(folder) / (name + ".kmz"));
}

}  // namespace norva::handler::wayline
