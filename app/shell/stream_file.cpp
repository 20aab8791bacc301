/*
 * Turns the encoded path of a request into a whole file held in memory or into a failure. The
 * checks run in a fixed order: origin, UTF-8, empty path, folder, open, read. The first one that
 * fails decides the answer, and ok is set only after the read has succeeded.
 */
#include "app/shell/stream_file.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>

#include "app/shell/app_config.h"

namespace norva::shell {

namespace {

StreamAnswer failure(std::optional<std::string> log_line = std::nullopt) {
  StreamAnswer answer;
  answer.log_line = std::move(log_line);
  return answer;
}

StreamAnswer read_failure(const QString& error) {
  return failure("自定义协议读取文件失败,报错信息" + error.toStdString());
}

}  // namespace

StreamAnswer answer_stream_request(const QByteArray& encoded_path, const std::optional<QByteArray>& origin) {
  if (origin && *origin != QByteArray(kAppOrigin.data(), static_cast<qsizetype>(kAppOrigin.size()))) {
    return failure("自定义协议拒绝来源" + origin->toStdString() + "的请求");
  }
  // Just the first slash is dropped: both "/%2Ftmp%2Fa.json" and "//tmp/a.json" end up as
  // "/tmp/a.json".
  const QByteArray encoded = encoded_path.size() < 2 ? QByteArray() : encoded_path.mid(1);
  const QByteArray decoded = QByteArray::fromPercentEncoding(encoded);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString path = utf8(decoded);
  if (utf8.hasError()) return failure();

  QFile file(path);
  if (path.isEmpty()) return read_failure(QStringLiteral("No such file or directory"));
  if (QFileInfo(path).isDir()) return read_failure(QStringLiteral("Is a directory"));
  if (!file.open(QIODevice::ReadOnly)) return read_failure(file.errorString());
  StreamAnswer answer;
  answer.body = file.readAll();
  if (file.error() != QFileDevice::NoError) return read_failure(file.errorString());
  answer.ok = true;
  // The search is case-sensitive and covers the whole path, so "json" in a folder name counts too.
  answer.content_type = encoded_path.contains("json") ? "application/json" : "application/octet-stream";
  return answer;
}

}  // namespace norva::shell
