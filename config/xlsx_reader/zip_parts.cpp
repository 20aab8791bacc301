/*
 * Opens a zip archive over bytes in memory with libzip and unpacks single entries in 64 KiB steps.
 * The archive reads straight from the caller's buffer, so those bytes must outlive the ZipParts
 * and its copies, which share one handle and close it with the last of them.
 */
#include "config/xlsx_reader/zip_parts.h"

#include <zip.h>

namespace norva::xlsx::detail {

// Discarding frees the archive and its source without trying to write anything back.
void ZipParts::Closer::operator()(void* archive) const { zip_discard(static_cast<zip_t*>(archive)); }

std::optional<ZipParts> ZipParts::open(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!archive) {
    // The archive takes over the source only when opening succeeds; after a failure it still has
    // to be freed here.
    zip_source_free(source);
    return std::nullopt;
  }
  ZipParts parts;
  parts.archive_ = std::shared_ptr<void>(archive, Closer{});
  return parts;
}

std::optional<std::string> ZipParts::read(const std::string& name, std::uint64_t cap) const {
  auto* archive = static_cast<zip_t*>(archive_.get());
  zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
  if (!file) return std::nullopt;
  // The stored size is not trusted: read at most one byte past the cap.
  std::string out;
  char buffer[65536];
  bool ok = true;
  while (true) {
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    // Counts unpacked bytes, so a small entry that inflates hugely is stopped here. Exactly `cap`
    // bytes still pass.
    if (out.size() > cap) {
      ok = false;
      break;
    }
  }
  zip_fclose(file);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace norva::xlsx::detail
