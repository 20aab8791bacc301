/*
 * Builds a small web root in a temporary folder, with a file beside it that must stay out of
 * reach, and runs a table of URL paths through find_web_file.
 */
#include "app/shell/web_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace norva::shell {
namespace {

void write(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

TEST(WebRootTest, ServesOnlyFilesInsideTheRoot) {
  QTemporaryDir dir;
  const QString root = dir.filePath("web");
  write(root + "/index.html");
  write(root + "/assets/app.js");
  write(dir.filePath("secret.txt"));
  // The link lies inside the root but its target does not, so it is turned away only if links are
  // resolved before the comparison.
  QFile::link(dir.filePath("secret.txt"), root + "/link.txt");
  QDir().mkpath(root + "/folder");

  struct Case {
    QString url_path;
    QString file;  // empty: not served
    QByteArray content_type;
  };
  const Case cases[] = {
      {"/", root + "/index.html", "text/html"},
      {"", root + "/index.html", "text/html"},
      {"/assets/app.js", root + "/assets/app.js", "text/javascript"},
      {"/../secret.txt", "", ""},
      {"/assets/../../secret.txt", "", ""},
      {"/link.txt", "", ""},
      {"/folder", "", ""},
      {"/missing.html", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url_path.toStdString());
    const auto found = find_web_file(root, c.url_path);
    if (c.file.isEmpty()) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    // The temporary folder may itself be reached through a link, so the expected path is made
    // canonical as well.
    EXPECT_EQ(found->path, QFileInfo(c.file).canonicalFilePath());
    EXPECT_EQ(found->content_type, c.content_type);
  }
}

}  // namespace
}  // namespace norva::shell
