// One running norva per data folder: a second start hands over to the first and ends.
#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>

namespace norva::shell {

// The local server name of the instance that owns `data_dir` (per user and data folder).
QString instance_name(const QString& data_dir);

// True when an instance is running under `name`: it has been told of this start.
bool hand_over_to_running_instance(const QString& name);

class SingleInstance : public QObject {
 public:
  explicit SingleInstance(QObject* parent = nullptr) : QObject(parent) {}
  // Listens under `name` (a stale name left by a crashed run is taken over) and calls
  // `on_second_start` on the main thread for every later start.
  bool listen(const QString& name, std::function<void()> on_second_start);

 private:
  QLocalServer server_;
  std::function<void()> on_second_start_;
};

}  // namespace norva::shell
