// One GET whose answer is checked before it is used: redirects are not followed, the body reaches
// the caller only after a 2xx status, a body shorter than its announced length fails, and a server
// that sends nothing for the stall limit is left. Certificates are always verified.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/result.h"

namespace norva::handler::checked_get {

struct GetLimits {
  std::chrono::milliseconds connect{30'000};  // to open the connection
  std::chrono::milliseconds total{900'000};   // the whole request, body included
  std::chrono::milliseconds stall{30'000};    // without a byte arriving
};

struct GetOptions {
  GetLimits limits;
  bool https_only = false;  // any other scheme is refused before a connection is made
  std::string ca_file;      // the trusted certificates (PEM); empty: the system's store
};

// What the caller does with the answer; every member may be empty.
struct GetSink {
  // The head of a 2xx answer, once, before any body byte; `total` is the announced length, 0 when
  // none was announced.
  std::function<void(std::uint64_t total)> head;
  // A piece of the body; a failure text stops the transfer, which then fails with that text.
  std::function<std::optional<std::string>(std::string_view bytes)> body;
  // Asked with every piece and about once a second while nothing arrives; true stops the transfer,
  // which then fails with kCancelledText.
  std::function<bool()> cancelled;
};

inline constexpr const char* kCancelledText = "the download was cancelled";

// GETs `url`; answers the number of body bytes received. A failure text says what went wrong
// ("the server answered status 404", "the body ended after 10 of 20 bytes", curl's reason...).
Result<std::uint64_t> checked_get(const std::string& url, const GetOptions& options, const GetSink& sink);

// checked_get with the body written to `file` (created or truncated, mode 0644); `observer`'s
// body member then sees each piece once it is written. The file stays as it is after a failure.
Result<std::uint64_t> checked_get_to_file(const std::string& url, const GetOptions& options,
                                          const std::filesystem::path& file, const GetSink& observer);

// The limits of the running program: `defaults`, each replaced by the environment variable
// <prefix>_CONNECT_MS / <prefix>_TOTAL_MS / <prefix>_STALL_MS when it holds a decimal number of
// milliseconds above 0.
GetLimits limits_from_environment(std::string_view prefix, const GetLimits& defaults = {});

}  // namespace norva::handler::checked_get
