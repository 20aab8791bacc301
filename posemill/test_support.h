#pragma once
// Test helper: small files in a temporary folder.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string_view>

namespace posemill::testing_support {

inline QString write_file(const QTemporaryDir& dir, const QString& name, std::string_view content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content.data(), static_cast<qint64>(content.size()));
  return path;
}

}  // namespace posemill::testing_support
