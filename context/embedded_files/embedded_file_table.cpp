/*
 * Finds an embedded file by its key and unpacks its brotli stream. A lookup hashes the key to one
 * candidate entry, compares the keys, then decodes into a new string; an unknown key and a damaged
 * stream both come back as nothing, so callers treat them alike.
 */
#include "context/embedded_files/embedded_file_table.h"

#include <brotli/decode.h>

#include "context/embedded_files/key_hash.h"

namespace norva::context {

const EmbeddedFile* find_embedded_file(const EmbeddedFileTable& table, std::string_view key) {
  if (table.files.empty() || table.displacements.empty()) return nullptr;
  const std::uint32_t displacement = table.displacements[key_bucket(key, table.displacements.size())];
  const EmbeddedFile& file = table.files[key_slot(key, displacement, table.files.size())];
  // Keys that are not in the table also land in a slot, so the hash alone proves nothing.
  return file.key == key ? &file : nullptr;
}

std::optional<std::string> decode_stored(const EmbeddedFile& file) {
  // One spare byte: a stream that decodes to more than its recorded size is caught, not cut.
  std::string out;
  out.reserve(file.decoded_size + 1);
  out.resize(file.decoded_size + 1);
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::size_t available_in = file.stored_size;
  const std::uint8_t* next_in = file.stored;
  std::size_t available_out = out.size();
  auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
  const BrotliDecoderResult result =
      BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
  BrotliDecoderDestroyInstance(state);
  // The single call had all input and the whole buffer, so anything but success is final. For a
  // recorded size of 64 the buffer has 65 bytes, and exactly one must be left.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || available_out != 1) return std::nullopt;
  out.pop_back();
  return out;
}

std::optional<std::string> lookup_embedded_file(const EmbeddedFileTable& table, std::string_view key) {
  const EmbeddedFile* file = find_embedded_file(table, key);
  if (file == nullptr) return std::nullopt;
  return decode_stored(*file);
}

}  // namespace norva::context
