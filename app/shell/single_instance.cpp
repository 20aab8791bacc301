/*
 * Decides whether this process becomes the running instance or only wakes the one that already is.
 * claim holds a lock in the temp folder while it tries to connect to the named local socket, and
 * it listens on that name only when nobody answers. The lock is released when claim returns.
 */
#include "app/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <unistd.h>

namespace norva::shell {

QString instance_name(const QString& data_dir) {
  const QByteArray key = QDir(data_dir).absolutePath().toUtf8();
  // Sixteen hex digits keep 64 bits of the hash, so the name stays short however long the folder
  // path is.
  const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
  return QStringLiteral("norva-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

namespace {

bool hand_over_to_running_instance(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(1000)) return false;
  socket.write("second-start\n");
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  return true;
}

}  // namespace

bool SingleInstance::claim(const QString& name) {
  QLockFile deciding(QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock")));
  deciding.lock();
  if (hand_over_to_running_instance(name)) return false;
  return listen(name);
}

bool SingleInstance::listen(const QString& name) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name)) {
    // claim has just found that nobody answers on this name, so whatever blocks the first listen
    // is taken for a leftover.
    QLocalServer::removeServer(name);
    if (!server_.listen(name)) return true;  // no hand-over then, but the program still runs
  }
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (on_second_start_) on_second_start_();
    }
  });
  return true;
}

}  // namespace norva::shell
