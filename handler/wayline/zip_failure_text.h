// The texts of libzip failures, as libzip words them.
#pragma once

#include <zip.h>

#include <string>

namespace norva::handler::wayline {

// A failure that comes as a bare code (zip_open's).
inline std::string zip_code_text(int code) {
  zip_error_t failure;
  zip_error_init_with_code(&failure, code);
  std::string text = zip_error_strerror(&failure);
  zip_error_fini(&failure);
  return text;
}

// The last failure of an open archive.
inline std::string archive_error(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

}  // namespace norva::handler::wayline
