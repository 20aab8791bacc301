// The front-end files behind app://norva/: a URL path resolved inside the web root, never outside.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace norva::shell {

struct WebFile {
  QString path;              // absolute path of the file inside the web root
  QByteArray content_type;
};

// "/" serves index.html. Nothing outside `root` is served, whatever the path holds ("..", links).
std::optional<WebFile> find_web_file(const QString& root, const QString& url_path);

}  // namespace norva::shell
