#include "tests/integration/plugins/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace norva::testing {

namespace {

// send() may take only part of the data, so the rest goes out in further rounds; MSG_NOSIGNAL
// makes a client that has left a false return instead of a SIGPIPE that would end the test
// program.
bool send_all(int socket, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string response_head(int status, std::size_t length, const char* type) {
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
         "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(length) +
         "\r\nX-Test: loopback\r\nConnection: close\r\n\r\n";
}

}  // namespace

std::string LoopbackServer::big_body() {
  std::string body;
  for (int i = 0; body.size() < 300000; ++i) body += "line " + std::to_string(i) + "\n";
  body.resize(300000);
  return body;
}

LoopbackServer::LoopbackServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so the system picks a free one; getsockname() below reads back
  // which.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0) {
    throw std::runtime_error("cannot listen on the loopback interface");
  }
  socklen_t size = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] {
    while (!stopping_) {
      pollfd ready{listener_, POLLIN, 0};
      // The 100 ms limit lets the loop look at stopping_ again even when no client comes.
      if (::poll(&ready, 1, 100) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, client] { serve(client); });
    }
  });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  // The acceptor ends first, so connections_ can no longer grow while its threads are joined, and
  // the listener closes only after its last poll.
  acceptor_.join();
  for (auto& connection : connections_) connection.join();
  ::close(listener_);
}

std::vector<RecordedRequest> LoopbackServer::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool LoopbackServer::wait_for_stall(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // The predicate makes a stall that began before this call return at once.
  return stalled_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return stall_started_; });
}

void LoopbackServer::serve(int client) {
  std::string data;
  char chunk[4096];
  std::size_t head_end = std::string::npos;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) {
      ::close(client);
      return;
    }
    data.append(chunk, static_cast<std::size_t>(n));
  }
  RecordedRequest request;
  const std::string head = data.substr(0, head_end);
  const std::size_t line_end = head.find("\r\n");
  const std::string line = head.substr(0, line_end);
  request.method = line.substr(0, line.find(' '));
  request.path = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
  request.headers = line_end == std::string::npos ? "" : head.substr(line_end + 2);
  std::size_t length = 0;
  if (const auto at = request.headers.find("Content-Length: "); at != std::string::npos) {
    length = std::stoul(request.headers.substr(at + 16));
  }
  // recv() may have brought bytes beyond the blank line; they are the start of the body and count
  // towards its length.
  request.body = data.substr(head_end + 4);
  while (request.body.size() < length) {
    const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    request.body.append(chunk, static_cast<std::size_t>(n));
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  if (request.path == "/api/user/login") {
    const std::string body = R"({"ok":true})";
    send_all(client, response_head(200, body.size(), "application/json") + body);
  } else if (request.path == "/big") {
    const std::string body = big_body();
    send_all(client, response_head(200, body.size(), "text/plain"));
    // 300000 bytes in pieces of 30000 make ten sends, spread over about 400 ms.
    for (std::size_t at = 0; at < body.size(); at += 30000) {
      if (!send_all(client, body.substr(at, 30000))) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  } else if (request.path == "/stall") {
    send_all(client, response_head(200, 1000000, "application/octet-stream") + std::string(1000, 'x'));
    {
      std::lock_guard lock(mutex_);
      stall_started_ = true;
    }
    stalled_.notify_all();
    // Until the client leaves (or the server ends).
    while (!stopping_) {
      pollfd gone{client, POLLIN, 0};
      if (::poll(&gone, 1, 100) > 0 && ::recv(client, chunk, sizeof chunk, 0) <= 0) break;
    }
  } else {
    send_all(client, response_head(404, 0, "text/plain"));
  }
  ::close(client);
}

}  // namespace norva::testing
