// A small HTTP/1.1 server on 127.0.0.1 for the HTTP operations' tests: one thread a connection,
// every request recorded, answers chosen by path.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norva::testing {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string headers;  // the header lines as sent
  std::string body;
};

class LoopbackServer {
 public:
  // Paths: "/api/user/login" answers {"ok":true}; "/big" 300000 bytes in chunks; "/stall" announces
  // 1000000 bytes, sends 1000 and then nothing until the client leaves; anything else 404.
  LoopbackServer();
  ~LoopbackServer();
  int port() const { return port_; }
  std::vector<RecordedRequest> requests();
  // Waits until "/stall" has sent its first bytes.
  bool wait_for_stall(int timeout_ms);

  static std::string big_body();

 private:
  void serve(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable stalled_;
  bool stall_started_ = false;
  std::vector<RecordedRequest> requests_;
  std::vector<std::thread> connections_;
};

}  // namespace norva::testing
