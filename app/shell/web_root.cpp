/*
 * Resolves a URL path to a file below the web root and picks its content type. Root and file are
 * compared in canonical form, with ".." and links already resolved.
 */
#include "app/shell/web_root.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace norva::shell {

std::optional<WebFile> find_web_file(const QString& root, const QString& url_path) {
  const QString canonical_root = QFileInfo(root).canonicalFilePath();
  if (canonical_root.isEmpty()) return std::nullopt;
  // QDir::filePath returns an absolute argument unchanged, so the leading slashes have to go
  // first.
  QString relative = url_path;
  while (relative.startsWith(u'/')) relative.remove(0, 1);
  if (relative.isEmpty()) relative = QStringLiteral("index.html");

  const QFileInfo info(QDir(canonical_root).filePath(relative));
  const QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty() || !info.isFile()) return std::nullopt;
  // The added slash keeps /srv/web2/a from passing for root /srv/web.
  if (!canonical.startsWith(canonical_root + u'/')) return std::nullopt;

  static const QMimeDatabase mime_types;
  QByteArray type = mime_types.mimeTypeForFile(canonical, QMimeDatabase::MatchExtension).name().toUtf8();
  if (canonical.endsWith(QStringLiteral(".js")) || canonical.endsWith(QStringLiteral(".mjs"))) {
    type = "text/javascript";
  }
  return WebFile{canonical, type};
}

}  // namespace norva::shell
