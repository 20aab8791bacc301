// http: fetch registers a request (its URL checked against the admitted grants' scopes), fetch_send
// starts it and answers with the status line and headers, fetch_read_body answers with the body
// (Base64) or writes it to a file, fetch_cancel ends it. A transfer holds one blocking thread.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <unistd.h>

#include "context/acl/url_pattern.h"
#include "config/base64/base64.h"
#include "handler/plugins/core_operations.h"

namespace norva::handler::plugins {

namespace fs = std::filesystem;

namespace {

// Shortest gap between two progress messages, apart from the forced one at the end of the body.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
constexpr const char* kCancelled = "cancelled";

// Declared early because Fetch points back to the table that holds it.
class FetchTable;

// One request from registration to its last answer. The fetch operation fills in the request part,
// fetch_send starts the transfer, and the curl callbacks fill in the response. The two optional
// responders are calls still waiting; each is emptied as it is answered, so a call gets one
// answer.
struct Fetch {
  // Guards the state shared by the operations and the transfer thread. The url, method, header
  // lines, body and timeout are set before the request enters the table and don't change
  // afterwards, so transfer reads them without the lock.
  std::mutex mutex;
  std::string url;
  std::string method;
  std::vector<std::string> header_lines;
  std::optional<std::string> body;
  long timeout_ms = 0;

  // Set by the first fetch_send, so that a later one can't start a second transfer.
  bool started = false;
  bool headers_known = false;
  bool finished = false;
  bool cancelled = false;
  // Kept when a transfer fails, so that a call arriving afterwards gets the same error.
  std::string failure;
  std::optional<runtime::Responder> send_reply;
  std::optional<runtime::Responder> body_reply;

  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string final_url;
  // Holds the body bytes that arrive while no file is open, including those that come before
  // anyone asks for the body.
  std::string buffer;
  std::uint64_t received = 0;
  // Empty when the server gives no length; progress then reports null as the total.
  std::optional<std::uint64_t> total;

  std::optional<runtime::Channel> channel;
  fs::path save_to;
  fs::path temporary;
  std::FILE* file = nullptr;
  std::chrono::steady_clock::time_point last_progress{};

  // Where the request is registered, so that it leaves the table once its body has been answered.
  std::weak_ptr<FetchTable> table;
  std::uint64_t rid = 0;
};

// Hands out request ids, counting up from 1 and not reusing them. Its methods never lock a Fetch,
// so answer_body may call remove while it holds the lock of the request. The table has to be owned
// by a shared_ptr for weak_from_this to work.
class FetchTable : public std::enable_shared_from_this<FetchTable> {
 public:
  std::uint64_t add(std::shared_ptr<Fetch> fetch) {
    std::lock_guard lock(mutex_);
    fetch->table = weak_from_this();
    fetch->rid = next_;
    fetches_[next_] = std::move(fetch);
    return next_++;
  }
  // Returns a shared pointer, so a request removed by another call stays alive until its current
  // user is done.
  std::shared_ptr<Fetch> find(std::uint64_t rid) {
    std::lock_guard lock(mutex_);
    const auto found = fetches_.find(rid);
    return found == fetches_.end() ? nullptr : found->second;
  }
  void remove(std::uint64_t rid) {
    std::lock_guard lock(mutex_);
    fetches_.erase(rid);
  }

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<Fetch>> fetches_;
  std::uint64_t next_ = 1;
};

std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Deny entries count within their own grant only: a URL denied by one grant passes if another
// allows it without denying it. No grants means no URL passes.
bool url_in_scopes(const std::vector<context::acl::GrantScope>& scopes, const std::string& url) {
  auto matches = [&url](const nlohmann::json& entry) {
    // An entry is either the pattern text itself or an object that carries it under "url". Other
    // shapes match nothing.
    const nlohmann::json* pattern = entry.is_object() && entry.contains("url") ? &entry["url"] : &entry;
    return pattern->is_string() && context::acl::url_pattern_matches(pattern->get<std::string>(), url);
  };
  for (const auto& scope : scopes) {
    if (std::any_of(scope.allow.begin(), scope.allow.end(), matches) &&
        std::none_of(scope.deny.begin(), scope.deny.end(), matches)) {
      return true;
    }
  }
  return false;
}

Result<std::uint64_t> rid_arg(const PluginCall& call) {
  const auto found = call.args.find("rid");
  if (found == call.args.end() || found->is_null()) return make_error("command " + call.name + " missing required key rid");
  // Negative numbers, fractions and texts are refused, so an id like "1" in quotes doesn't work.
  if (!found->is_number_unsigned()) return invalid_arg(call, "rid", "expected a request id, found " + dump(*found));
  return found->get<std::uint64_t>();
}

// Needs the lock held. Sends [received, total], for example [1024,null] when the length is
// unknown. Does nothing until a reader has supplied a channel.
void progress(Fetch& f, bool force) {
  if (!f.channel) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - f.last_progress < kProgressInterval) return;
  f.last_progress = now;
  f.channel->send(dump(nlohmann::json::array({f.received, f.total ? nlohmann::json(*f.total) : nlohmann::json()})));
}

// Closes and deletes the partial file. Clearing both fields makes a second call harmless.
void discard_file(Fetch& f) {
  if (f.file != nullptr) {
    std::fclose(f.file);
    f.file = nullptr;
  }
  if (!f.temporary.empty()) {
    std::error_code ignored;
    fs::remove(f.temporary, ignored);
    f.temporary.clear();
  }
}

// Needs the lock held. The flag is set even if no one waits, so a later fetch_send is answered
// from the stored values. Headers go out as pairs rather than an object, which keeps repeated
// names such as Set-Cookie.
void answer_headers(Fetch& f) {
  f.headers_known = true;
  if (!f.send_reply) return;
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& [name, value] : f.headers) headers.push_back({name, value});
  auto reply = std::move(*f.send_reply);
  f.send_reply.reset();
  reply.succeed(dump({{"status", f.status}, {"headers", headers}, {"url", f.final_url}}));
}

// Called with the lock held once the body is complete and a reader waits.
void answer_body(Fetch& f) {
  if (!f.body_reply) return;
  auto reply = std::move(*f.body_reply);
  f.body_reply.reset();
  // Forced, so the reader's last message carries the full count even if the interval hasn't
  // passed.
  progress(f, true);
  if (f.save_to.empty()) {
    reply.succeed(dump(base64::encode(f.buffer)));
    f.buffer.clear();
    // The body can be collected once; after that the id is unknown to the table. The caller's own
    // shared pointer keeps the request alive until its lock is released.
    if (auto table = f.table.lock()) table->remove(f.rid);
    return;
  }
  // fflush hands the buffered bytes to the system and fsync brings them to disk. Both come before
  // the rename, so the final name isn't given to a file that is still incomplete.
  const bool written = std::fflush(f.file) == 0 && ::fsync(fileno(f.file)) == 0;
  std::fclose(f.file);
  f.file = nullptr;
  std::error_code error;
  if (written) fs::rename(f.temporary, f.save_to, error);
  if (!written || error) {
    std::error_code ignored;
    fs::remove(f.temporary, ignored);
    reply.fail(failure_value("failed to write " + f.save_to.string() + (error ? ": " + error.message() : "")));
  } else {
    reply.succeed("null");
  }
  f.temporary.clear();
  if (auto table = f.table.lock()) table->remove(f.rid);
}

// Needs the lock held. Removes the partial file first, so it is gone by the time the callers hear
// of the failure.
void fail_waiting(Fetch& f, const std::string& text) {
  discard_file(f);
  for (auto* waiting : {&f.send_reply, &f.body_reply}) {
    if (*waiting) {
      auto reply = std::move(**waiting);
      waiting->reset();
      reply.fail(failure_value(text));
    }
  }
}

// curl calls this for each header line, the status line included.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& f = *static_cast<Fetch*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::lock_guard lock(f.mutex);
  // A status line starts a new response, so headers of an interim one such as 100 Continue are
  // dropped.
  if (line.starts_with("HTTP/")) {
    f.headers.clear();
  } else if (!line.empty()) {
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      // Leading blanks aren't part of the value: "Content-Type: text/html" is stored as
      // "text/html".
      const std::size_t start = value.find_first_not_of(" \t");
      f.headers.emplace_back(line.substr(0, colon), start == std::string::npos ? "" : value.substr(start));
    }
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& f = *static_cast<Fetch*>(user);
  const std::size_t bytes = size * count;
  std::lock_guard lock(f.mutex);
  // Returning fewer bytes than were given makes curl stop the transfer. That ends a cancelled
  // request here and, below, one whose file can't be written.
  if (f.cancelled) return 0;
  if (f.file != nullptr) {
    if (std::fwrite(data, 1, bytes, f.file) != bytes) return 0;
  } else {
    f.buffer.append(data, bytes);
  }
  f.received += bytes;
  progress(f, false);
  return bytes;
}

// curl calls this while no data arrives too, so a stalled transfer can still be cancelled; a
// nonzero result aborts it.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& f = *static_cast<Fetch*>(user);
  std::lock_guard lock(f.mutex);
  return f.cancelled ? 1 : 0;
}

// The headers are known once the first body byte arrives (or the transfer ends).
std::size_t on_first_body(CURL* curl, Fetch& f) {
  // Takes the lock itself, so it must be called without it. It runs for each piece of the body,
  // but headers_known lets just the first call store anything.
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  std::lock_guard lock(f.mutex);
  if (f.headers_known) return 0;
  f.status = status;
  f.final_url = effective != nullptr ? effective : f.url;
  // curl gives -1 for an unknown length, which leaves total empty.
  if (length >= 0) f.total = static_cast<std::uint64_t>(length);
  answer_headers(f);
  return 0;
}

// on_first_body needs the curl handle as well as the request, but curl passes a callback a single
// pointer.
struct BodyContext {
  CURL* curl;
  Fetch* fetch;
};

// Stores and answers the headers before the first bytes are counted, so total is known when
// progress is first sent.
std::size_t on_body_first(char* data, std::size_t size, std::size_t count, void* user) {
  auto& context = *static_cast<BodyContext*>(user);
  on_first_body(context.curl, *context.fetch);
  return on_body(data, size, count, context.fetch);
}

// Runs the whole request on a blocking thread and returns when it has ended. The shared pointer
// held by the task keeps the request, and with it the memory curl reads, alive even after its
// removal from the table.
void transfer(const std::shared_ptr<Fetch>& fetch) {
  static std::once_flag curl_ready;
  // The global setup has to happen once before the first handle is made, and transfers may start
  // on several threads together.
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Fetch& f = *fetch;
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  for (const std::string& line : f.header_lines) headers = curl_slist_append(headers, line.c_str());
  // May live on the stack because curl_easy_perform returns only after its last callback.
  BodyContext context{curl, fetch.get()};
  curl_easy_setopt(curl, CURLOPT_URL, f.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for timeouts, which doesn't suit a program with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (f.method == "GET") curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  else if (f.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  else curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, f.method.c_str());
  if (f.body) {
    // curl doesn't copy this data, so the body must stay unchanged until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, f.body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(f.body->size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Without a timeout from the caller, curl's default of no overall limit stays.
  if (f.timeout_ms > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, f.timeout_ms);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, fetch.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body_first);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context);
  // Progress callbacks are off by default; without this line on_progress wouldn't run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, fetch.get());
  const CURLcode code = curl_easy_perform(curl);
  // Covers responses without a body, where the write callback is never called. It has to come
  // before the cleanup, as it reads from the handle, and before the lock below, which it takes
  // itself.
  if (code == CURLE_OK) on_first_body(curl, f);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  std::lock_guard lock(f.mutex);
  // Tested before the curl code, because a cancelled transfer also ends with an error and the
  // callers should be told "cancelled".
  if (f.cancelled) {
    fail_waiting(f, kCancelled);
  } else if (code != CURLE_OK) {
    f.failure = "error sending request for url (" + f.url + "): " + curl_easy_strerror(code);
    fail_waiting(f, f.failure);
  } else {
    // A reader that is already waiting is answered now; otherwise fetch_read_body sees the flag
    // and answers at once.
    f.finished = true;
    answer_body(f);
  }
}

// The request the call names by "rid".
Result<std::shared_ptr<Fetch>> find_fetch(FetchTable& table, const PluginCall& call) {
  auto rid = rid_arg(call);
  if (!rid) return make_error(rid.error());
  auto fetch = table.find(*rid);
  if (!fetch) return make_error("no request with id " + std::to_string(*rid));
  return fetch;
}

// Checks and copies all the arguments without touching the network. The URL is checked against the
// grants of this call, so fetch_send needs no second check.
Result<std::shared_ptr<Fetch>> new_fetch(const PluginCall& call) {
  auto url = text_arg(call, "url");
  if (!url) return make_error(url.error());
  if (!url_in_scopes(call.scopes, *url)) return make_error("url not allowed on the configured scope: " + *url);
  auto fetch = std::make_shared<Fetch>();
  fetch->url = *url;
  auto method = optional_text_arg(call, "method");
  if (!method) return make_error(method.error());
  fetch->method = method->value_or("GET");
  if (fetch->method.empty() || fetch->method.find_first_of(" \t\r\n\0:") != std::string::npos) {
    return invalid_arg(call, "method", "not an HTTP method: " + fetch->method);
  }
  if (const auto headers = call.args.find("headers"); headers != call.args.end() && !headers->is_null()) {
    if (!headers->is_object()) return invalid_arg(call, "headers", "expected an object of header names and values");
    for (const auto& [name, value] : headers->items()) {
      if (!value.is_string()) return invalid_arg(call, "headers", "the value of " + name + " is not a string");
      const std::string text = value.get<std::string>();
      // The lengths are given because the sets contain a NUL, at which a plain literal would end.
      // A line break in a name or value would otherwise start a header line of its own.
      if (name.empty() || name.find_first_of(std::string_view(" \t\r\n\0:", 6)) != std::string::npos ||
          text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return invalid_arg(call, "headers", "header " + name + " is not a valid header line");
      }
      fetch->header_lines.push_back(name + ": " + text);
    }
  }
  auto body = optional_text_arg(call, "body");
  if (!body) return make_error(body.error());
  fetch->body = std::move(*body);
  if (const auto timeout = call.args.find("timeoutMs"); timeout != call.args.end() && !timeout->is_null()) {
    if (!timeout->is_number_unsigned()) return invalid_arg(call, "timeoutMs", "expected milliseconds, found " + dump(*timeout));
    // Limited to 24 hours, which also fits a 32-bit long: 200000000 becomes 86400000.
    fetch->timeout_ms = static_cast<long>(std::min<std::uint64_t>(timeout->get<std::uint64_t>(), 86'400'000));
  }
  return fetch;
}

}  // namespace

// The four operations share one table, which lives as long as one of their closures does.
void add_http_operations(PluginOperations& operations) {
  auto table = std::make_shared<FetchTable>();

  operations.add("plugin:http|fetch", [table](PluginCall call, runtime::Responder responder) {
    auto fetch = new_fetch(call);
    if (!fetch) return responder.fail(failure_value(fetch.error()));
    // The answer is the bare id, which is valid JSON as it stands.
    responder.succeed(std::to_string(table->add(std::move(*fetch))));
  });

  operations.add("plugin:http|fetch_send", [table](PluginCall call, runtime::Responder responder) {
    auto found = find_fetch(*table, call);
    if (!found) return responder.fail(failure_value(found.error()));
    const auto& fetch = *found;
    std::lock_guard lock(fetch->mutex);
    if (fetch->cancelled) return responder.fail(failure_value(kCancelled));
    if (fetch->send_reply) return responder.fail(failure_value("request " + std::to_string(fetch->rid) + " is being sent already"));
    // Tested before failure: if the transfer broke off after the headers, this call still gets
    // them and the reader of the body gets the error.
    if (fetch->headers_known) {
      fetch->send_reply.emplace(std::move(responder));
      answer_headers(*fetch);
      return;
    }
    if (!fetch->failure.empty()) return responder.fail(failure_value(fetch->failure));
    // Stored before the transfer is posted, so the reply is in place when the headers arrive.
    fetch->send_reply.emplace(std::move(responder));
    if (!fetch->started) {
      fetch->started = true;
      call.app.runtime->post_blocking([fetch] { transfer(fetch); });
    }
  });

  // May be called before the headers or even before fetch_send; the reply then waits in body_reply
  // until the transfer ends.
  operations.add("plugin:http|fetch_read_body", [table](PluginCall call, runtime::Responder responder) {
    auto found_fetch = find_fetch(*table, call);
    if (!found_fetch) return responder.fail(failure_value(found_fetch.error()));
    const auto& fetch = *found_fetch;
    auto save_to = optional_text_arg(call, "saveTo");
    if (!save_to) return responder.fail(failure_value(save_to.error()));
    auto channel_found = optional_channel_arg(call, "channel");
    if (!channel_found) return responder.fail(failure_value(channel_found.error()));
    const std::optional<runtime::Channel> channel = *channel_found;
    if (*save_to) {
      const fs::path path(**save_to);
      // A path ending in a slash, such as "/tmp/", has no file name and is refused.
      if (path.empty() || !path.is_absolute() || (*save_to)->find('\0') != std::string::npos || !path.has_filename()) {
        return responder.fail(failure_value(invalid_arg(call, "saveTo", "expected an absolute file path").message));
      }
    }
    std::lock_guard lock(fetch->mutex);
    if (fetch->cancelled) return responder.fail(failure_value(kCancelled));
    if (!fetch->failure.empty()) return responder.fail(failure_value(fetch->failure));
    if (fetch->body_reply) return responder.fail(failure_value("the body of request " + std::to_string(fetch->rid) + " is being read already"));
    fetch->channel = channel;
    if (*save_to) {
      fetch->save_to = fs::path(**save_to).lexically_normal();
      // Placed in the target's own folder, so the final rename stays within one file system. The
      // id keeps two requests for the same target apart: "/tmp/a.jpg" with id 7 is written as
      // "/tmp/.a.jpg.norva-part-7".
      fetch->temporary = fetch->save_to.parent_path() /
                         ("." + fetch->save_to.filename().string() + ".norva-part-" + std::to_string(fetch->rid));
      fetch->file = std::fopen(fetch->temporary.c_str(), "wb");
      if (fetch->file == nullptr) {
        fetch->temporary.clear();
        return responder.fail(failure_value("failed to write " + fetch->save_to.string()));
      }
      // Bytes that have already arrived go into the file first. The lock keeps on_body out
      // meanwhile, and afterwards it sees the open file and carries on behind them, so the order
      // is kept.
      if (!fetch->buffer.empty() && std::fwrite(fetch->buffer.data(), 1, fetch->buffer.size(), fetch->file) != fetch->buffer.size()) {
        discard_file(*fetch);
        return responder.fail(failure_value("failed to write " + fetch->save_to.string()));
      }
      fetch->buffer.clear();
    }
    fetch->body_reply.emplace(std::move(responder));
    // With the transfer over, no callback is left to answer this reader.
    if (fetch->finished) answer_body(*fetch);
  });

  // Answers its own caller at once; a running transfer notices the flag at its next callback.
  operations.add("plugin:http|fetch_cancel", [table](PluginCall call, runtime::Responder responder) {
    auto found = find_fetch(*table, call);
    if (!found) return responder.fail(failure_value(found.error()));
    const auto& fetch = *found;
    {
      std::lock_guard lock(fetch->mutex);
      fetch->cancelled = true;
      // A transfer that runs answers its waiting calls when it stops; one that never started, now.
      if (!fetch->started || fetch->finished) fail_waiting(*fetch, kCancelled);
    }
    // Later calls with this id are told that there is no such request, while a running transfer
    // keeps its own pointer.
    table->remove(fetch->rid);
    responder.succeed("null");
  });
}

}  // namespace norva::handler::plugins
