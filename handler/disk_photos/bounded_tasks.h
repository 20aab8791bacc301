// Runs tasks a few at a time on threads of their own and waits for all of them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norva::handler::disk_photos {

// At most `limit` tasks run at once (one USB bus serves every camera disk). The result holds, in
// task order, the failure text of each task that threw, or none.
std::vector<std::optional<std::string>> run_bounded(std::vector<std::function<void()>> tasks, std::size_t limit = 4);

}  // namespace norva::handler::disk_photos
