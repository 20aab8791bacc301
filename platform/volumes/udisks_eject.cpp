/*
 * Ejects a block device with up to three calls on one private bus connection: unmount the file
 * system, ask which drive holds it, power that drive off. Each step runs only if the one before it
 * succeeded. The result separates a missing service from a refused request, so that a caller can
 * choose another way only in the first case.
 */
#include "platform/volumes/udisks_eject.h"

#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>

namespace norva::platform {
namespace {

constexpr const char* kService = "org.freedesktop.UDisks2";

// An unknown object counts as missing too: the service may run and yet not know this device.
bool service_missing(const sd_bus_error& error) {
  return sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
         sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER) ||
         sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_OBJECT);
}

// `code` is a negative errno value, used only when the error carries no message: -16 gives the
// text for errno 16.
UdisksEject failure(std::string step, const sd_bus_error& error, int code) {
  std::string text = std::move(step) + ": ";
  text += error.message != nullptr ? error.message : std::strerror(-code);
  return {UdisksOutcome::failed, std::move(text)};
}

}  // namespace

std::string udisks_block_object(std::string_view device_name) {
  std::string path = "/org/freedesktop/UDisks2/block_devices/";
  for (const char c : device_name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) {
      path += c;
    } else {
      char escaped[4];
      // "dm-0" becomes "dm_2d0", and "_" itself becomes "_5f". The cast keeps bytes above 0x7f
      // from being sign-extended to more than two digits; the buffer holds exactly "_", two digits
      // and the closing zero.
      std::snprintf(escaped, sizeof escaped, "_%02x", static_cast<unsigned char>(c));
      path += escaped;
    }
  }
  return path;
}

UdisksEject udisks_eject(std::string_view device_name) {
  sd_bus* bus = nullptr;
  if (::sd_bus_open_system(&bus) < 0) return {};
  const std::string block = udisks_block_object(device_name);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  UdisksEject result{UdisksOutcome::done, {}};
  // "a{sv}" with a count of 0 sends an empty options dictionary.
  int code = ::sd_bus_call_method(bus, kService, block.c_str(), "org.freedesktop.UDisks2.Filesystem", "Unmount",
                                  &error, nullptr, "a{sv}", 0);
  if (code < 0) {
    result = service_missing(error) ? UdisksEject{} : failure("卸载磁盘失败", error, code);
  } else {
    // Starts null because it is released below even when the property call fails.
    sd_bus_message* reply = nullptr;
    const char* drive = nullptr;
    code = ::sd_bus_get_property(bus, kService, block.c_str(), "org.freedesktop.UDisks2.Block", "Drive", &error,
                                 &reply, "o");
    if (code >= 0) code = ::sd_bus_message_read(reply, "o", &drive);
    if (code < 0 || drive == nullptr) {
      result = failure("读取磁盘设备失败", error, code);
    } else if (std::strcmp(drive, "/") != 0) {
      // A drive path of "/" means the device has no drive object, so the unmount alone counts as
      // done.
      const std::string drive_path = drive;
      code = ::sd_bus_call_method(bus, kService, drive_path.c_str(), "org.freedesktop.UDisks2.Drive", "PowerOff",
                                  &error, nullptr, "a{sv}", 0);
      // The file system is already unmounted here, so `failed` does not mean that it is still
      // mounted.
      if (code < 0) result = failure("关闭磁盘电源失败", error, code);
    }
    ::sd_bus_message_unref(reply);
  }
  ::sd_bus_error_free(&error);
  ::sd_bus_flush_close_unref(bus);
  return result;
}

}  // namespace norva::platform
