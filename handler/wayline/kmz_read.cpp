/*
 * Finds the first KML entry of a KMZ and copies it below the data folder's "temp".
 * extract_kml_from_kmz walks the archive and cleans each name, then make_parent prepares the
 * folders and copy_entry streams the bytes into a temporary file that is renamed onto the target.
 * read_kmz_file wraps this with logging and an error prefix. The steps must keep this order, since
 * the target path is built from the folder make_parent returns.
 */
#include "handler/wayline/kmz_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "handler/logger/logger.h"
#include "handler/wayline/kml_entry_name.h"
#include "handler/wayline/zip_failure_text.h"
#include "platform/files/replace_file.h"

namespace norva::handler::wayline {
namespace fs = std::filesystem;
namespace {

// The archive is opened for reading, so discarding it is enough and there is nothing to write
// back.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

Error os_error(int code) { return Error{std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"}; }

// Creates the folders from `base` down to `base/parts[0..n-1]`; each must be a real folder, never
// a link, so that nothing is written outside `base`.
Result<fs::path> make_parent(const fs::path& base, const std::vector<std::string>& parts) {
  fs::path folder = base;
  std::error_code error;
  fs::create_directories(base, error);
  // Stops before the last component, which is the file: for "a", "b", "x.kml" it creates "a" and
  // "a/b".
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    folder /= parts[i];
    // EEXIST is accepted here because the lstat below decides whether what stands there is a
    // folder; lstat does not follow a link, so a link to a folder is refused.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return Error{"Failed to create parent path"};
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Error{"Failed to create parent path"};
  }
  // The result of create_directories is not examined above; this check on base catches its
  // failure.
  struct stat info {};
  if (lstat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Error{"Failed to create parent path"};
  return folder;
}

Result<void> copy_entry(zip_file_t* entry, const fs::path& target, std::uint64_t max_bytes) {
  // mkstemps fills in the six X characters and needs the length of the suffix after them. Sitting
  // beside the target keeps the later rename on one file system.
  std::string temporary = target.string() + ".XXXXXX" + std::string(platform::kTemporarySuffix);
  const int fd = mkstemps(temporary.data(), static_cast<int>(platform::kTemporarySuffix.size()));
  if (fd < 0) return os_error(errno);
  // Callers build the error from errno before the call, so close and unlink cannot overwrite the
  // code.
  auto fail = [&](Error error) -> Result<void> {
    close(fd);
    unlink(temporary.c_str());
    return error;
  };
  char buffer[1 << 16];
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
    if (got < 0) return fail(Error{zip_error_strerror(zip_file_get_error(entry))});
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    // Counts decompressed bytes as they arrive and stops before writing the chunk that passes the
    // limit, so the size declared in the archive is not relied on.
    if (total > max_bytes) return fail(Error{"kml entry larger than " + std::to_string(max_bytes) + " bytes"});
    // write may accept fewer bytes than asked, so the rest is offered again.
    for (zip_int64_t done = 0; done < got;) {
      const ssize_t wrote = write(fd, buffer + done, static_cast<std::size_t>(got - done));
      if (wrote < 0) return fail(os_error(errno));
      done += wrote;
    }
  }
  // mkstemps creates the file with mode 0600; this opens it for reading by others.
  fchmod(fd, 0644);
  // fail is not used from here on, because it would close the descriptor a second time.
  if (close(fd) != 0) {
    const int code = errno;
    unlink(temporary.c_str());
    return os_error(code);
  }
  // rename replaces the name itself, so a link at the target is swapped out and its destination
  // stays untouched.
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int code = errno;
    unlink(temporary.c_str());
    return os_error(code);
  }
  return {};
}

}  // namespace

Result<std::string> extract_kml_from_kmz(const std::string& kmz, const fs::path& data_dir, std::uint64_t max_bytes) {
  int code = 0;
  Archive archive(zip_open(kmz.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    return Error{zip_code_text(code)};
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // The entry is declared after the archive and so closed before it. One that cannot be opened
    // ends the search, even if its name is not a KML name.
    Entry entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
    if (!entry) return Error{archive_error(archive.get())};
    const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    const auto parts = clean_entry_name(raw ? raw : "");
    if (!has_kml_extension(parts)) continue;
    const fs::path temp = data_dir / "temp";
    auto parent = make_parent(temp, parts);
    if (!parent) return Error{parent.error()};
    // parts is not empty here, since has_kml_extension answers false for an empty list.
    const fs::path target = *parent / parts.back();
    auto copied = copy_entry(entry.get(), target, max_bytes);
    if (!copied) return Error{copied.error()};
    return target.string();
  }
  return Error{"No kml file found in kmz"};
}

Result<std::string> read_kmz_file(const std::string& kmz, const fs::path& data_dir) {
  auto extracted = extract_kml_from_kmz(kmz, data_dir);
  if (!extracted) {
    logger::log_message(logger::Level::error, extracted.error());
    return Error{"asset not found: " + extracted.error()};
  }
  return extracted;
}

}  // namespace norva::handler::wayline
