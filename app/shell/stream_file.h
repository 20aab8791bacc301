// Serving a local file by the path of a `stream` URI: what to answer, decided without the web view.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

namespace norva::shell {

struct StreamAnswer {
  bool ok = false;
  QByteArray content_type;  // "application/json" or "application/octet-stream"
  QByteArray body;          // the whole file
  // Set when the failure is one the program logs (the file could not be opened or read, or the
  // request came from a page of another origin).
  std::optional<std::string> log_line;
};

// `encoded_path`: the URI's path as it came, still percent-encoded, without query or fragment.
// `origin`: the request's origin, when it has one. Only the program's own origin (or none) is
// served, so a CORS answer can never name another origin.
StreamAnswer answer_stream_request(const QByteArray& encoded_path, const std::optional<QByteArray>& origin);

}  // namespace norva::shell
