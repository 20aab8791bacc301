// The text of a system failure as the commands answer and log it: "<system text> (os error <n>)".
#pragma once

#include <string>
#include <system_error>

#include "config/codec/failure.h"
#include "config/result.h"

namespace norva::handler::file {

inline std::string os_error_text(int error) { return codec::io_failure(error).text(); }

inline std::string error_text(const std::error_code& error) {
  if (error.category() == std::system_category() || error.category() == std::generic_category()) {
    return os_error_text(error.value());
  }
  return error.message();
}

inline Error os_error(int error) { return Error{os_error_text(error)}; }
inline Error os_error(const std::error_code& error) { return Error{error_text(error)}; }

}  // namespace norva::handler::file
