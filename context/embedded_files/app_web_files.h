// The program's own front end, embedded when the program is built.
#pragma once

#include "context/embedded_files/embedded_file_table.h"

namespace norva::context {

const EmbeddedFileTable& app_web_files();

}  // namespace norva::context
