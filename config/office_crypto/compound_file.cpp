/*
 * Pulls named streams out of an OLE compound file held in memory, using libgsf. Both public
 * functions open the root storage with open_root, then copy streams out through read_stream, so
 * the results own their bytes. GObject references sit in unique_ptr with Unref, which releases
 * them on every return path. Failures come back as Result errors.
 */
#include "config/office_crypto/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>

namespace norva::office_crypto::detail {

namespace {

template <class T>
struct Unref {
  void operator()(T* object) const {
    if (object) g_object_unref(object);
  }
};

// The limit is the size of the whole file, checked before the buffer is allocated, so a damaged
// directory entry cannot ask for a huge allocation. An empty stream skips the read and gives an
// empty string.
Result<std::string> read_stream(GsfInfile* root, const char* name, std::size_t limit) {
  std::unique_ptr<GsfInput, Unref<GsfInput>> stream(gsf_infile_child_by_name(root, name));
  if (!stream) return make_error(std::string("missing stream ") + name);
  const gsf_off_t size = gsf_input_size(stream.get());
  if (size < 0 || static_cast<std::uint64_t>(size) > limit) return make_error(std::string("stream ") + name + " larger than the file");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0 && !gsf_input_read(stream.get(), static_cast<std::size_t>(size), reinterpret_cast<guint8*>(bytes.data()))) {
    return make_error(std::string("stream ") + name + " cannot be read");
  }
  return bytes;
}

using Root = std::unique_ptr<GsfInfile, Unref<GsfInfile>>;

// The compound file's root storage; null when the bytes are no compound file.
Root open_root(std::string_view file) {
  // Library setup and the log handlers are process-wide, so they are done once even when several
  // threads open files.
  static std::once_flag init;
  std::call_once(init, [] {
    gsf_init();
    // A damaged compound file makes libgsf complain on standard error; its failure reaches the
    // caller as a value instead.
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE);
    const auto quiet = [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {};
    // The null domain covers messages logged without a domain.
    for (const char* domain : {"libgsf:msole", "libgsf", static_cast<const char*>(nullptr)}) {
      g_log_set_handler(domain, levels, quiet, nullptr);
    }
  });
  // FALSE tells libgsf that it does not own the memory. The input points into `file`, so those
  // bytes must outlive the returned root.
  std::unique_ptr<GsfInput, Unref<GsfInput>> input(
      gsf_input_memory_new(reinterpret_cast<const guint8*>(file.data()), static_cast<gsf_off_t>(file.size()), FALSE));
  if (!input) return nullptr;
  GError* error = nullptr;
  Root root(gsf_infile_msole_new(input.get(), &error));  // holds its own reference to the input
  // Only the fact of failure is kept: the error object is freed here and the null root tells the
  // caller.
  if (error) g_error_free(error);
  return root;
}

}  // namespace

// EncryptionInfo is read first, so a file lacking both streams is reported as missing that one.
Result<EncryptedStreams> read_encrypted_streams(std::string_view file) {
  const Root root = open_root(file);
  if (!root) return make_error("not an OLE compound file");
  EncryptedStreams streams;
  auto info = read_stream(root.get(), "EncryptionInfo", file.size());
  if (!info) return make_error(info.error());
  auto package = read_stream(root.get(), "EncryptedPackage", file.size());
  if (!package) return make_error(package.error());
  streams.info = std::move(*info);
  streams.package = std::move(*package);
  return streams;
}

}  // namespace norva::office_crypto::detail

namespace norva::office_crypto {

Result<std::string> read_compound_stream(std::string_view file, const char* name) {
  const detail::Root root = detail::open_root(file);
  if (!root) return make_error("not an OLE compound file");
  return detail::read_stream(root.get(), name, file.size());
}

}  // namespace norva::office_crypto
