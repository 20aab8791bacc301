// Ejecting a block device through UDisks2 on the system bus: unmount its file system, then power
// its drive off. Fixed method calls with no text of the caller's in them but the device name.
#pragma once

#include <string>
#include <string_view>

namespace norva::platform {

enum class UdisksOutcome { done, failed, unavailable };

struct UdisksEject {
  UdisksOutcome outcome = UdisksOutcome::unavailable;
  std::string error;  // when failed: the step and the service's message
};

// `device_name` is the kernel name of the block device ("sdb1").
UdisksEject udisks_eject(std::string_view device_name);

// The object path UDisks2 gives a block device: every byte outside [A-Za-z0-9] as "_" and two
// lower-case hex digits.
std::string udisks_block_object(std::string_view device_name);

}  // namespace norva::platform
