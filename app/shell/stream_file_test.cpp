/*
 * Checks answer_stream_request against real files in a temporary folder: the type and body of a
 * readable file, the failures that carry a log line, and the origins that are refused. The fixture
 * writes its files anew before each test, and uri_path turns their names into request paths.
 */
#include "app/shell/stream_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace norva::shell {
namespace {

class StreamFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    write("flight/a.json", R"({"id":1})");
    // The first two bytes are not valid UTF-8, so the body would no longer match if it went
    // through a text conversion.
    write("photo.JPG", "\xFF\xD8jpeg");
    write("jsonfiles/data.bin", "bin");
    write("A.JSON", "{}");
    write("empty.txt", "");
  }
  void write(const QString& name, const QByteArray& content) {
    const QString path = dir_.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // The URI path for a local path: "/" + the path, percent-encoded like a page would.
  QByteArray uri_path(const QString& name, bool encode_slashes = false) const {
    const QString path = dir_.filePath(name);
    // A local path /x/y becomes "/%2Fx%2Fy" or "//x/y"; both must lead to the same file.
    return "/" + (encode_slashes ? QUrl::toPercentEncoding(path) : QUrl::toPercentEncoding(path, "/"));
  }
  QTemporaryDir dir_;
};

TEST_F(StreamFileTest, ServesFilesWithTheContentTypeOfTheUndecodedPath) {
  struct Case {
    QString name;
    bool encode_slashes;
    QByteArray content_type;
    QByteArray body;
  };
  // The empty file shows that an empty body is still a success.
  const Case cases[] = {
      {"flight/a.json", false, "application/json", R"({"id":1})"},
      {"photo.JPG", true, "application/octet-stream", "\xFF\xD8jpeg"},
      {"jsonfiles/data.bin", false, "application/json", "bin"},
      {"A.JSON", false, "application/octet-stream", "{}"},
      {"empty.txt", false, "application/octet-stream", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const StreamAnswer answer = answer_stream_request(uri_path(c.name, c.encode_slashes), std::nullopt);
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.content_type, c.content_type);
    EXPECT_EQ(answer.body, c.body);
    EXPECT_FALSE(answer.log_line);
  }
}

TEST_F(StreamFileTest, FailuresAreLoggedExceptAnUndecodablePath) {
  struct Case {
    QByteArray path;
    bool logged;
  };
  // The first two paths leave nothing once the leading character is gone, which is reported like a
  // missing file.
  const Case cases[] = {
      {"/", true},
      {"", true},
      {uri_path("missing.json"), true},
      {uri_path("flight"), true},  // a folder
      {"/%FF%FE", false},          // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const StreamAnswer answer = answer_stream_request(c.path, std::nullopt);
    EXPECT_FALSE(answer.ok);
    // This has to stop the test on a mismatch, because the check below dereferences log_line.
    ASSERT_EQ(answer.log_line.has_value(), c.logged);
    if (c.logged) {
      EXPECT_EQ(answer.log_line->rfind("自定义协议读取文件失败,报错信息", 0), 0u) << *answer.log_line;
    }
  }
}

TEST_F(StreamFileTest, OnlyTheProgramsOwnOriginIsServed) {
  EXPECT_TRUE(answer_stream_request(uri_path("flight/a.json"), QByteArray("app://norva")).ok);
  // The last origin begins with the program's own, so a mere prefix comparison would accept it.
  // The text "null" is an origin that is present, unlike std::nullopt.
  for (const QByteArray& origin : {QByteArray("null"), QByteArray("http://127.0.0.1:8000"), QByteArray("app://norva.evil")}) {
    const StreamAnswer answer = answer_stream_request(uri_path("flight/a.json"), origin);
    EXPECT_FALSE(answer.ok) << origin.toStdString();
    EXPECT_TRUE(answer.body.isEmpty());
  }
}

}  // namespace
}  // namespace norva::shell
