/*
 * Adds up file lengths by recursing into each real folder. One failure at any depth ends the whole
 * walk, so a partial total is not returned as a success.
 */
#include "handler/get_folder_size/folder_size.h"

#include <filesystem>

#include "config/codec/failure.h"

namespace norva::handler::get_folder_size {
namespace {

namespace fs = std::filesystem;

Error failure(const std::error_code& error) { return Error{codec::io_failure(error.value()).text()}; }

}  // namespace

Result<std::uint64_t> folder_size_walk(const std::string& path) {
  std::error_code error;
  fs::directory_iterator it(path, error);
  if (error) return failure(error);
  std::uint64_t total = 0;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    // The entry's own status is read without following links; a link to a parent folder would
    // otherwise make the recursion endless.
    const fs::file_status own = it->symlink_status(error);
    if (error) return failure(error);
    if (fs::is_symlink(own)) continue;
    if (fs::is_directory(own)) {
      auto below = folder_size_walk(it->path().string());
      if (!below) return below;
      total += *below;
      continue;
    }
    const std::uintmax_t size = it->file_size(error);
    if (error) {
      // Sockets, pipes and devices have no length of their own.
      if (!fs::is_regular_file(own)) {
        error.clear();
        continue;
      }
      return failure(error);
    }
    total += size;
  }
  // A failed increment turns the iterator into the end iterator, so the loop stops and the error
  // is seen here.
  if (error) return failure(error);
  return total;
}

std::uint64_t folder_size(const std::string& path) {
  auto walked = folder_size_walk(path);
  return walked ? *walked : 0;
}

}  // namespace norva::handler::get_folder_size
