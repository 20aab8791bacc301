#pragma once
// The process-wide message sink: every debug, info, warning, critical and fatal message goes
// to "log.txt" in the working folder, one line each, ending in CR LF. Nothing goes to the console.
// A fatal message ends the process with status 1 once its line is written.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace posemill {

// "(yyyy-MM-dd hh:mm:ss )[Level] message"
QString format_log_line(QtMsgType type, const QDateTime& when, const QString& message);

void outputMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

}  // namespace posemill
