/*
 * Checks the two arguments in turn and stops at the first fault, with a text that says which rule
 * was broken.
 */
#include "handler/firmware/firmware_arguments.h"

#include "config/file_name/plain_file_name.h"

namespace norva::handler::firmware {

Result<void> check_firmware_arguments(const std::string& url, const std::string& version) {
  if (!url.starts_with('/')) return Error{"invalid firmware url \"" + url + "\": it must begin with \"/\""};
  for (const char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // as unsigned they are accepted.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) {
      return Error{"invalid firmware url: it holds a blank or a control character"};
    }
  }
  if (!file_name::is_plain(version)) {
    return Error{"invalid firmware version \"" + version + "\": it must be one plain file name"};
  }
  return {};
}

}  // namespace norva::handler::firmware
