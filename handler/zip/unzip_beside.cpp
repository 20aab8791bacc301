/*
 * Unpacks a zip archive into a folder next to it, entry by entry, within limits on the entry count
 * and the total of unpacked bytes. unzip_beside derives the folder, unzip_into opens the archive,
 * and Extraction picks each entry's name, skips links and names that lead outside, and writes the
 * rest. Folders from the target downwards are opened relative to their parent's descriptor without
 * following links, so a link already on disk does not divert a file elsewhere. The first error
 * ends the run, and entries finished before it stay on disk.
 */
#include "handler/zip/unzip_beside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "config/codec/failure.h"
#include "handler/zip/entry_name.h"

namespace norva::handler::zip {
namespace {

Error os_error(int error) { return Error{codec::io_failure(error).text()}; }

// An open descriptor, closed at the end of its scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  // The other descriptor is released first, so self-assignment is harmless: the member is already
  // -1 when reset looks at it, and nothing is closed.
  Fd& operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens (creating when missing) the folder `name` inside `parent`, never through a link.
Result<Fd> open_or_make_folder(int parent, const std::string& name) {
  // The first round finds the folder or creates it, and the second opens what was created. EEXIST
  // from mkdirat means that something else took the name in between, and the second open then
  // decides whether it is a real folder.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return Fd(fd);
    if (errno != ENOENT) return os_error(errno);
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return os_error(errno);
  }
  return os_error(ENOENT);
}

// Walks `parts` below `root`, creating missing folders; the descriptor of the last folder reached.
Result<Fd> open_folder_path(int root, const std::vector<std::string>& parts, std::size_t count) {
  // Working on a duplicate leaves `root` open for the caller, as each step of the walk closes the
  // descriptor it started from. With a count of 0 the duplicate itself is the result.
  Fd current(::dup(root));
  if (current.get() < 0) return os_error(errno);
  for (std::size_t i = 0; i < count; ++i) {
    auto next = open_or_make_folder(current.get(), parts[i]);
    if (!next) return Error{next.error()};
    current = std::move(next).value();
  }
  return current;
}

// Unpacks one archive in a single run; the byte total and the outcome accumulate over its entries.
// The archive handle is borrowed and must outlive the object, while the target folder's descriptor
// is owned.
class Extraction {
 public:
  Extraction(zip_t* archive, std::filesystem::path target, const ZipLimits& limits)
      : archive_(archive), target_(std::move(target)), limits_(limits) {}

  Result<UnzipOutcome> run() {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) return Error{"the archive's entries cannot be read"};
    // Checked before anything is created on disk. The cast is sound because negative counts have
    // already returned.
    if (static_cast<std::uint64_t>(count) > limits_.max_entries) {
      return Error{"the archive holds " + std::to_string(count) + " entries, more than the limit of " +
                   std::to_string(limits_.max_entries)};
    }
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
      auto done = entry(index);
      if (!done) return Error{done.error()};
    }
    return outcome_;
  }

 private:
  Result<void> entry(zip_uint64_t index) {
    const char* read_name = zip_get_name(archive_, index, ZIP_FL_ENC_STRICT);
    const char* raw_name = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
    if (read_name == nullptr || raw_name == nullptr) return Error{zip_strerror(archive_)};
    const std::string archive_reading = read_name;
    const std::string raw = raw_name;
    const std::string name = chosen_name(archive_reading, raw);
    const bool folder = names_folder(name);
    const auto parts = safe_components(name);
    // A folder entry may resolve to the top itself and have no parts, but a file such as "a/.."
    // would have no name to write under. Skipping it also guarantees write_file a non-empty list.
    if ((!folder && is_link(index)) || !parts || (!folder && parts->empty())) {
      ++outcome_.skipped;
      return {};
    }
    // The target is opened only for an entry that will be written, so an archive that is empty or
    // wholly skipped creates no folder.
    auto root = open_target();
    if (!root) return Error{root.error()};
    if (folder) {
      auto made = open_folder_path((*root)->get(), *parts, parts->size());
      if (!made) return Error{made.error()};
      return {};
    }
    return write_file(index, (*root)->get(), *parts);
  }

  // The name written: a UTF-8-flagged name as the archive reads it; otherwise the stored bytes
  // decoded (byte-order mark or GBK), or the archive's reading when they are malformed.
  static std::string chosen_name(const std::string& archive_reading, const std::string& raw) {
    bool non_ascii = false;
    for (const unsigned char c : raw) non_ascii = non_ascii || c >= 0x80;
    // Without the flag, a name with bytes above 0x7F is read as code page 437, so it differs from
    // its stored bytes; equal texts mean the flag is set or the name is plain ASCII.
    const bool flagged = non_ascii && archive_reading == raw;
    if (flagged) return archive_reading;
    // A plain ASCII name takes this way too and comes out unchanged, since ASCII bytes mean the
    // same in GB 18030.
    return decode_unflagged_name(raw).value_or(archive_reading);
  }

  bool is_link(zip_uint64_t index) const {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) != 0) return false;
    // Unix systems keep the file mode in the upper 16 bits, where 0xA000 is the type of a symbolic
    // link. A regular file with mode 0x81A4 leaves 0x8000 after the mask and is not taken for one.
    const zip_uint32_t mode = attributes >> 16;
    return system == ZIP_OPSYS_UNIX && (mode & 0xA000) == 0xA000;
  }

  // The target folder, made when missing; a link standing at its name is not followed (an
  // archive beside a link to elsewhere would otherwise unpack there).
  Result<Fd*> open_target() {
    // Opened once and reused for all later entries; the pointer returned stays owned by this
    // object.
    if (target_fd_.get() < 0) {
      const std::filesystem::path name = target_.filename();
      if (name.empty() || name == "." || name == "..") return Error{"the target folder has no name: " + target_.string()};
      // A bare name such as "flight" has no parent part, so the current folder stands in for it.
      const std::filesystem::path parent = target_.has_parent_path() ? target_.parent_path() : ".";
      std::error_code error;
      std::filesystem::create_directories(parent, error);
      if (error) return os_error(error.value());
      // Links in the parent path are followed; only the target's own name is opened with
      // O_NOFOLLOW.
      const Fd parent_fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (parent_fd.get() < 0) return os_error(errno);
      auto target = open_or_make_folder(parent_fd.get(), name.string());
      if (!target) return Error{target.error()};
      target_fd_ = std::move(target).value();
    }
    return &target_fd_;
  }

  Result<void> write_file(zip_uint64_t index, int root, const std::vector<std::string>& parts) {
    auto folder = open_folder_path(root, parts, parts.size() - 1);
    if (!folder) return Error{folder.error()};
    const std::string& leaf = parts.back();
    // Cutting the leaf to 200 bytes leaves room for the additions within the usual limit of 255
    // bytes for a name. In process 42, "a.jpg" is written as ".a.jpg.unzip-42".
    const std::string temporary = "." + leaf.substr(0, 200) + ".unzip-" + std::to_string(::getpid());
    Fd out(::openat(folder->get(), temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.get() < 0) return os_error(errno);
    auto written = stream_entry(index, out.get());
    // Closed by hand because close can report a delayed write error, which the destructor would
    // drop. release comes first so that the descriptor is not closed twice.
    if (written && ::close(out.release()) != 0) written = os_error(errno);
    // The finished file takes its name in one step, replacing an older file there. A link standing
    // at that name is itself replaced, not written through.
    if (written && ::renameat(folder->get(), temporary.c_str(), folder->get(), leaf.c_str()) != 0) {
      written = os_error(errno);
    }
    if (!written) ::unlinkat(folder->get(), temporary.c_str(), 0);
    return written;
  }

  Result<void> stream_entry(zip_uint64_t index, int out) {
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive_, index, 0), zip_fclose);
    if (!file) return Error{zip_strerror(archive_)};
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
      if (got < 0) return Error{zip_file_strerror(file.get())};
      if (got == 0) return {};
      // Counts the bytes really produced, over all entries together, and not the sizes the archive
      // declares. The check precedes the write, so the block that crosses the limit never reaches
      // the disk; a total equal to the limit passes.
      unpacked_ += static_cast<std::uint64_t>(got);
      if (unpacked_ > limits_.max_bytes) {
        return Error{"the archive unpacks to more than the limit of " + std::to_string(limits_.max_bytes) + " bytes"};
      }
      for (zip_int64_t offset = 0; offset < got;) {
        // write may take only part of the block, so the loop goes on from the offset reached and
        // repeats a call that a signal interrupted.
        const ssize_t put = ::write(out, buffer.data() + offset, static_cast<std::size_t>(got - offset));
        if (put < 0) {
          if (errno == EINTR) continue;
          return os_error(errno);
        }
        offset += put;
      }
    }
  }

  zip_t* archive_;
  std::filesystem::path target_;
  ZipLimits limits_;
  Fd target_fd_;
  std::uint64_t unpacked_ = 0;
  UnzipOutcome outcome_;
};

std::optional<std::uint64_t> env_number(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // "12x" is refused because parsing stops at the x. The leading minus needs its own test, as
  // strtoull would turn "-1" into a huge positive number.
  if (errno != 0 || *end != '\0' || text[0] == '-') return std::nullopt;
  return value;
}

}  // namespace

// A variable that is unset, empty or not a plain number leaves the default of ZipLimits in force.
ZipLimits configured_zip_limits() {
  ZipLimits limits;
  if (const auto bytes = env_number("NORVA_ZIP_MAX_BYTES")) limits.max_bytes = *bytes;
  if (const auto entries = env_number("NORVA_ZIP_MAX_ENTRIES")) limits.max_entries = *entries;
  return limits;
}

Result<std::filesystem::path> target_folder_of(const std::string& archive_path) {
  const std::filesystem::path path(archive_path);
  const std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") {
    return Error{"the path \"" + archive_path + "\" does not name an archive file"};
  }
  // Only the last extension is removed: "dir/flight.zip" gives "dir/flight", and "dir/a.tar.gz"
  // gives "dir/a.tar".
  return path.parent_path() / path.stem();
}

Result<UnzipOutcome> unzip_beside(const std::string& archive_path, const ZipLimits& limits) {
  auto target = target_folder_of(archive_path);
  if (!target) return Error{target.error()};
  return unzip_into(archive_path, *target, limits);
}

Result<UnzipOutcome> unzip_into(const std::string& archive_path, const std::filesystem::path& target,
                                const ZipLimits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(archive_path.c_str(), 0, -1, &error);
  zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    // A successful open hands the source to the archive; after a failed one it still belongs to
    // the caller and has to be freed here.
    if (source != nullptr) zip_source_free(source);
    // Copied into a string before zip_error_fini, which may free the text.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return Error{text};
  }
  zip_error_fini(&error);
  // zip_discard closes the archive without writing anything back, which is all that reading needs.
  // The closer is declared before the extraction runs, so the handle stays valid throughout.
  const std::unique_ptr<zip_t, void (*)(zip_t*)> closer(archive, zip_discard);
  return Extraction(archive, target, limits).run();
}

}  // namespace norva::handler::zip
