// The program's two windows as command bodies and the start-up see them: "main" and
// "loginScreen", looked up by label. The desktop shell implements this over its windows; the test
// tools over a double that records what it is asked.
#pragma once

#include <string_view>

#include "config/result.h"

namespace norva::runtime {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kLoginWindow = "loginScreen";

class Windows {
 public:
  virtual ~Windows() = default;
  // Whether the window exists (a closed login window no longer does).
  virtual bool exists(std::string_view label) = 0;
  // Shows the window and gives it the focus; callable from any thread.
  virtual Result<void> show(std::string_view label) = 0;
  // Closes the window for good; callable from any thread.
  virtual Result<void> close(std::string_view label) = 0;
};

}  // namespace norva::runtime
