/*
 * Performs one HTTP GET with libcurl and streams the body to the caller's sink, handing on nothing
 * until a final 2xx head has arrived. The curl callbacks and the owning call share a Transfer: a
 * callback that wants to stop records why and returns a value that makes curl abort, and
 * checked_get turns that record into the error answered. Cancellation is polled both in the
 * callbacks and in the loop that drives the transfer. The file variant wraps the caller's sink so
 * that each chunk is written before the caller sees it.
 */
#include "handler/checked_get/checked_get.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/files/replace_file.h"

namespace norva::handler::checked_get {
namespace {

using Clock = std::chrono::steady_clock;

// curl's global set-up must run before the first handle is made; call_once lets several threads
// start requests at the same time.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// Everything the callbacks share with the request's owner.
struct Transfer {
  const GetSink* sink = nullptr;
  CURL* easy = nullptr;
  std::chrono::milliseconds stall{};
  bool head_ok = false;
  bool cancelled = false;
  // 0 stands for a length that the server did not announce as well as for an empty body.
  std::uint64_t total = 0;
  std::uint64_t received = 0;
  std::optional<std::string> failure;  // our own reason to stop, when we stopped the transfer
  curl_off_t last_seen = 0;
  Clock::time_point last_byte = Clock::now();

  // Latches: once the caller has said yes it is not asked again, and the flag still tells
  // checked_get afterwards that the stop was a cancellation.
  bool cancel_asked() {
    if (!cancelled && sink->cancelled && sink->cancelled()) cancelled = true;
    return cancelled;
  }
};

// Runs at every header line; the empty line ends a head. The final head's status decides whether
// a body may be handed on at all.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line != "\r\n" && line != "\n") return size * count;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 100 && status < 200) return size * count;  // an interim head; the real one follows
  // Redirects are not followed, so a 301 ends here as a failure too. Returning 0 for a non-empty
  // line tells curl to abort.
  if (status < 200 || status > 299) {
    t.failure = "the server answered status " + std::to_string(status);
    return 0;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.total = length > 0 ? static_cast<std::uint64_t>(length) : 0;
  t.head_ok = true;
  if (t.sink->head) t.sink->head(t.total);
  return size * count;
}

// Any return value other than the chunk's size aborts the transfer. The chunk is counted after the
// sink has accepted it, so received never includes refused bytes.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (t.cancel_asked() || !t.head_ok) return 0;
  if (t.sink->body) {
    if (auto failed = t.sink->body(std::string_view(data, bytes))) {
      t.failure = std::move(*failed);
      return 0;
    }
  }
  t.received += bytes;
  return bytes;
}

// Called with every chunk and about once a second while nothing arrives: the place where a
// cancellation and a stalled server are noticed.
int on_transfer_info(void* user, curl_off_t, curl_off_t now_down, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.cancel_asked()) return 1;
  const auto now = Clock::now();
  // Progress is judged by a change in curl's byte counter, not by the callback being called. The
  // clock starts when the Transfer is created, so time spent connecting counts towards the stall
  // limit as well.
  if (now_down != t.last_seen) {
    t.last_seen = now_down;
    t.last_byte = now;
  } else if (now - t.last_byte > t.stall) {
    t.failure = "operation timed out: nothing received for " + std::to_string(t.stall.count()) + " ms";
    return 1;
  }
  return 0;
}

// curl_easy_perform, but with the cancellation asked at least every 50 ms even while the server
// sends nothing (curl's own progress callback may then wait a second).
CURLcode perform(CURL* easy, Transfer& t) {
  struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
  };
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode code = CURLE_OK;
  for (int running = 1; running > 0;) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      code = CURLE_RECV_ERROR;
      break;
    }
    if (running == 0) break;
    if (t.cancel_asked()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Returns early when the sockets have work and after 50 ms otherwise, which bounds the time
    // until the next cancellation check.
    if (curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr) != CURLM_OK) {
      code = CURLE_RECV_ERROR;
      break;
    }
  }
  int left = 0;
  // The transfer's own result arrives as a message. When the loop was left early there may be
  // none, and the code set there stands.
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) code = message->data.result;
  }
  // The easy handle belongs to the caller, so it is detached before the multi handle is destroyed
  // on return.
  curl_multi_remove_handle(multi.get(), easy);
  return code;
}

std::string errno_text() { return std::error_code(errno, std::generic_category()).message(); }

std::chrono::milliseconds env_millis(const std::string& name, std::chrono::milliseconds fallback) {
  const char* text = std::getenv(name.c_str());
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // Trailing text or a zero counts as not set: 1500 is taken, while 1500ms and 0 give the
  // fallback.
  if (*end != '\0' || value == 0) return fallback;
  return std::chrono::milliseconds(value);
}

}  // namespace

GetLimits limits_from_environment(std::string_view prefix, const GetLimits& defaults) {
  const std::string p(prefix);
  // A prefix of GET reads GET_CONNECT_MS, GET_TOTAL_MS and GET_STALL_MS, each falling back on its
  // own.
  return {.connect = env_millis(p + "_CONNECT_MS", defaults.connect),
          .total = env_millis(p + "_TOTAL_MS", defaults.total),
          .stall = env_millis(p + "_STALL_MS", defaults.stall)};
}

Result<std::uint64_t> checked_get(const std::string& url, const GetOptions& options, const GetSink& sink) {
  init_curl_once();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return Error{"cannot create the HTTP client"};

  Transfer t;
  t.sink = &sink;
  t.easy = easy.get();
  t.stall = options.limits.stall;
  char curl_error[CURL_ERROR_SIZE] = {};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, options.https_only ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.ca_file.c_str());
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.limits.connect.count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.limits.total.count()));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, curl_error);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, on_transfer_info);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);

  const CURLcode code = perform(e, t);
  // The order matters: a stop from our side also surfaces as a generic curl error, so the
  // cancellation and the recorded reason are looked at before curl's code.
  if (t.cancelled) return Error{kCancelledText};
  if (t.failure) return Error{*t.failure};
  if (code != CURLE_OK) return Error{curl_error[0] != '\0' ? curl_error : curl_easy_strerror(code)};
  if (!t.head_ok) return Error{"the server sent no response head"};
  // The comparison is skipped when the total is 0, since no length is known to compare with.
  if (t.total != 0 && t.received != t.total) {
    return Error{"the body ended after " + std::to_string(t.received) + " of " + std::to_string(t.total) + " bytes"};
  }
  return t.received;
}

Result<std::uint64_t> checked_get_to_file(const std::string& url, const GetOptions& options,
                                          const std::filesystem::path& file, const GetSink& observer) {
  // Truncates an existing file before the request starts, and a failed transfer does not remove
  // it, so the file's presence says nothing about success.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Error{"cannot write " + file.string() + ": " + errno_text()};
  // The copy keeps the caller's head and cancellation handlers; the body handler alone is
  // replaced.
  GetSink sink = observer;
  sink.body = [fd, &observer](std::string_view bytes) -> std::optional<std::string> {
    if (!platform::write_all(fd, bytes)) return errno_text();
    return observer.body ? observer.body(bytes) : std::nullopt;
  };
  auto received = checked_get(url, options, sink);
  // Closing can report a write error that came late, so a complete download still fails on it.
  // When the request itself failed, that error is answered instead.
  const bool closed = ::close(fd) == 0;
  if (received && !closed) return Error{"cannot write " + file.string() + ": " + errno_text()};
  return received;
}

}  // namespace norva::handler::checked_get
