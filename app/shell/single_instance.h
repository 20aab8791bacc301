// One running norva per data folder: a second start hands over to the first and ends.
#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>

namespace norva::shell {

// The local server name of the instance that owns `data_dir` (per user and data folder).
QString instance_name(const QString& data_dir);

class SingleInstance : public QObject {
 public:
  explicit SingleInstance(QObject* parent = nullptr) : QObject(parent) {}

  // Either tells the instance running under `name` of this start and returns false, or becomes the
  // running instance and returns true. Decided under a lock file, so that two starts at the same
  // moment cannot both become the running one; a stale name left by a crashed run is taken over.
  bool claim(const QString& name);
  // Runs on the main thread for every later start.
  void on_second_start(std::function<void()> callback) { on_second_start_ = std::move(callback); }

 private:
  bool listen(const QString& name);

  QLocalServer server_;
  std::function<void()> on_second_start_;
};

}  // namespace norva::shell
