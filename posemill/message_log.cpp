#include "posemill/message_log.h"

#include <QFile>
#include <cstdlib>
#include <mutex>

namespace posemill {

namespace {

QString level_word(QtMsgType type) {
  switch (type) {
    case QtDebugMsg: return QStringLiteral("Debug");
    case QtWarningMsg: return QStringLiteral("Warning");
    case QtCriticalMsg: return QStringLiteral("Critical");
    case QtFatalMsg: return QStringLiteral("Fatal");
    case QtInfoMsg: return QStringLiteral("Info");
  }
  return QString();
}

}  // namespace

QString format_log_line(QtMsgType type, const QDateTime& when, const QString& message) {
  const QString stamp = QStringLiteral("(%1)").arg(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")));
  return QStringLiteral("%1[%2] %3").arg(stamp, level_word(type), message);
}

void outputMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    // A log that cannot be written loses the line; the run goes on. One write per line, so that
    // the lines of calculators running side by side in one folder do not interleave.
    QFile log(QStringLiteral("log.txt"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
      log.write(format_log_line(type, QDateTime::currentDateTime(), message).toUtf8() + "\r\n");
      log.close();
    }
  }
  // norva starts one calculator per photo row: a refused input ends this process plainly, with
  // status 1 and nothing on standard output, never with a core dump.
  if (type == QtFatalMsg) std::_Exit(1);
}

}  // namespace posemill
