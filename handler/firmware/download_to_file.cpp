#include "handler/firmware/download_to_file.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include "handler/firmware/download_progress.h"
#include "handler/logger/logger.h"

namespace norva::handler::firmware {
namespace {

namespace fs = std::filesystem;
using logger::Level;
using Clock = std::chrono::steady_clock;

std::chrono::milliseconds env_millis(const char* name, std::chrono::milliseconds fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0' || value == 0) return fallback;
  return std::chrono::milliseconds(value);
}

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// Everything the callbacks share with the request's owner.
struct Transfer {
  const runtime::AppHandle* app = nullptr;
  std::shared_ptr<std::atomic<bool>> aborted;
  CURL* easy = nullptr;
  int fd = -1;
  std::chrono::milliseconds stall{};
  bool head_ok = false;
  std::uint64_t total = 0;
  std::optional<DownloadProgress> progress;
  std::optional<std::string> failure;  // our own reason to stop, when we stopped the transfer
  curl_off_t last_seen = 0;
  Clock::time_point last_byte = Clock::now();
};

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Runs at every header line; the empty line ends a head. The final head's status decides whether
// a body may be written at all.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line != "\r\n" && line != "\n") return size * count;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 100 && status < 200) return size * count;  // an interim head; the real one follows
  if (status < 200 || status > 299) {
    t.failure = "the server answered status " + std::to_string(status);
    return 0;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.total = length > 0 ? static_cast<std::uint64_t>(length) : 0;
  logger::log_message(Level::info, "文件总大小：" + std::to_string(t.total) + " 字节");
  t.progress.emplace(t.total, Clock::now());
  t.head_ok = true;
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (t.aborted->load() || !t.head_ok) return 0;
  if (!write_all(t.fd, data, bytes)) {
    t.failure = std::error_code(errno, std::generic_category()).message();
    return 0;
  }
  if (auto payload = t.progress->add(bytes, Clock::now())) t.app->events->emit("value-updated", std::move(*payload));
  return bytes;
}

// Called with every chunk and about once a second while nothing arrives: the place where a
// cancellation and a stalled server are noticed.
int on_transfer_info(void* user, curl_off_t, curl_off_t now_down, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.aborted->load()) return 1;
  const auto now = Clock::now();
  if (now_down != t.last_seen) {
    t.last_seen = now_down;
    t.last_byte = now;
  } else if (now - t.last_byte > t.stall) {
    t.failure = "operation timed out: nothing received for " + std::to_string(t.stall.count()) + " ms";
    return 1;
  }
  return 0;
}

}  // namespace

DownloadLimits configured_download_limits() {
  const DownloadLimits defaults;
  return {.connect = env_millis("NORVA_FIRMWARE_CONNECT_MS", defaults.connect),
          .total = env_millis("NORVA_FIRMWARE_TOTAL_MS", defaults.total),
          .stall = env_millis("NORVA_FIRMWARE_STALL_MS", defaults.stall)};
}

Result<void> download_to_file(const std::string& url, const fs::path& file, const runtime::AppHandle& app,
                              const DownloadLimits& limits) {
  auto aborted = std::make_shared<std::atomic<bool>>(false);
  const auto listener = app.listeners->listen("abort_download", [aborted](std::string_view) { aborted->store(true); });
  struct Unlisten {
    const runtime::AppHandle& app;
    runtime::FrontEventListeners::ListenerId id;
    ~Unlisten() { app.listeners->unlisten(id); }
  } unlisten{app, listener};

  init_curl_once();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return Error{"cannot create the HTTP client"};
  logger::log_message(Level::info, "开始下载：" + url);

  Transfer t;
  t.app = &app;
  t.aborted = aborted;
  t.easy = easy.get();
  t.stall = limits.stall;
  char curl_error[CURL_ERROR_SIZE] = {};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, curl_error);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, on_transfer_info);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);

  t.fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (t.fd < 0) return Error{std::error_code(errno, std::generic_category()).message()};
  const CURLcode code = curl_easy_perform(e);
  const bool closed = ::close(t.fd) == 0;

  if (aborted->load()) {
    logger::log_message(Level::info, "检测到中止标记，退出下载");
    std::error_code ignored;
    fs::remove(file, ignored);
    return Error{kAbortedText};
  }
  if (t.failure) return Error{*t.failure};
  if (code != CURLE_OK) return Error{curl_error[0] != '\0' ? curl_error : curl_easy_strerror(code)};
  if (!t.head_ok) return Error{"the server sent no response head"};
  if (!closed) return Error{std::error_code(errno, std::generic_category()).message()};
  if (t.total != 0 && t.progress->downloaded() != t.total) {
    return Error{"the body ended after " + std::to_string(t.progress->downloaded()) + " of " +
                 std::to_string(t.total) + " bytes"};
  }
  logger::log_message(Level::info, "下载固件zip文件成功");
  return {};
}

}  // namespace norva::handler::firmware
