// Fuzz target: request URLs through the name and key rules and the answer over a small table; the
// same bytes as a stored stream through the decoder. Nothing may crash or read outside its input,
// and every answer is one of the table's files or the failure text.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "context/embedded_files/asset_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const std::map<std::string, std::string, std::less<>> files = {
      {"/index.html", "<!DOCTYPE html><html></html>"},
      {"/assets/index-C1uBwrIJ.js", "export {};"},
      {"/a/b.svg", "<?xml version=\"1.0\"?><svg/>"},
  };
  const auto answer = norva::context::serve_asset(input, "app://norva", [](std::string_view key) {
    const auto found = files.find(key);
    return found == files.end() ? std::optional<std::string>() : std::optional<std::string>(found->second);
  });
  bool known = false;
  for (const auto& [key, bytes] : files) known = known || answer.body == bytes;
  if (answer.status != 200 || !known || answer.debug_lines.size() > 3) std::abort();
  (void)norva::context::asset_key(input);
  (void)norva::context::asset_content_type(input, input);

  const norva::context::EmbeddedFile stored{"/x", data, size, 64};
  const auto decoded = norva::context::decode_stored(stored);
  if (decoded && decoded->size() != 64) std::abort();
  return 0;
}
