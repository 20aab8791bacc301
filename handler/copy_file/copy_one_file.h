// The plain copy of one file into a flight folder, and the copy of a folder tree beneath it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "config/result.h"

namespace norva::handler::copy_file {

// Bytes that reached the flight folders during one import (or its total), shared by its tasks.
using ByteCounter = std::atomic<std::uint64_t>;

// Copies `source` to `target` through a temporary name beside the target, checks that the bytes
// written are as many as the source holds, and only then renames the copy into place (replacing a
// file of that name); adds the copy's length to `copied`. A missing source is a failure, as is a
// source that shrinks or fails while it is read (a pulled card): the target is then left as it was
// and no temporary stays. The failure is "<system text> (os error n)" or names the length mismatch.
Result<void> copy_one_file(const std::filesystem::path& source, const std::filesystem::path& target,
                           ByteCounter& copied);

// Recreates the folders of `source` beneath `target` (which exists) and copies every regular file
// with copy_one_file, one after another. Links are neither followed nor copied. Before each file,
// `stop()` is asked: once it answers true no further file is copied, though the remaining folders
// are still created. A folder that cannot be listed or created is logged ("源路径错误" /
// "拷贝架次路径错误" + error) and left out; a file that cannot be copied is left out and handed to
// `failed` (source, target, the copy's failure text) when one is given.
using FileCopyFailed =
    std::function<void(const std::filesystem::path& source, const std::filesystem::path& target, const std::string& text)>;
void copy_dir_recursive(const std::filesystem::path& source, const std::filesystem::path& target, ByteCounter& copied,
                        const std::function<bool()>& stop, const FileCopyFailed& failed = {});

}  // namespace norva::handler::copy_file
