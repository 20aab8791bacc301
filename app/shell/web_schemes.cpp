/*
 * Makes two custom URL schemes known to the web engine and answers their requests. Registration
 * comes first; the handlers are installed on a profile later. App requests go to
 * context::serve_asset with a lookup chosen at installation, stream requests to
 * answer_stream_request with their path and origin. Either way the job ends in reply_with or in a
 * failure.
 */
#include "app/shell/web_schemes.h"

#include <QBuffer>
#include <QMap>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "app/shell/app_config.h"
#include "app/shell/stream_file.h"
#include "context/embedded_files/app_web_files.h"
#include "context/embedded_files/folder_files.h"
#include "handler/logger/logger.h"

namespace norva::shell {

namespace {

QByteArray bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }
QString qstring(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The request's origin: its "Origin" header, else the page that started it.
std::optional<QByteArray> request_origin(const QWebEngineUrlRequestJob* job) {
  const auto headers = job->requestHeaders();
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    // Header names are the same header in any case, so "Origin" and "origin" must both match.
    if (it.key().compare("origin", Qt::CaseInsensitive) == 0) return it.value();
  }
  const QUrl initiator = job->initiator();
  // An empty initiator means that no web page started the request; that counts as having no
  // origin.
  if (initiator.isEmpty()) return std::nullopt;
  return initiator.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toUtf8();
}

void reply_with(QWebEngineUrlRequestJob* job, const QByteArray& content_type, QByteArray body) {
  // The engine reads the buffer after this function has returned, so it lives on the heap and is
  // deleted with its parent, the job.
  auto* buffer = new QBuffer(job);
  buffer->setData(std::move(body));
  buffer->open(QIODevice::ReadOnly);
  job->reply(content_type, buffer);
}

}  // namespace

void register_url_schemes() {
  QWebEngineUrlScheme app(bytes(kAppScheme));
  app.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  app.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(app);

  QWebEngineUrlScheme stream(bytes(kStreamScheme));
  stream.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Pages of the app scheme fetch from this one across origins, which the engine refuses for a
  // custom scheme without CorsEnabled.
  stream.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(stream);
}

QUrl page_url(std::string_view route) {
  QUrl url;
  url.setScheme(qstring(kAppScheme));
  url.setHost(qstring(kAppHost));
  url.setPath(QStringLiteral("/"));
  url.setFragment(qstring(route));
  return url;
}

bool is_own_origin(const QUrl& url) {
  return url.scheme() == qstring(kAppScheme) && url.host() == qstring(kAppHost) && url.port() == -1;
}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (!is_own_origin(url)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The string_view passed below points into this array, so it needs a name that outlives the
  // call.
  const QByteArray text = url.toString(QUrl::FullyEncoded).toUtf8();
  context::AssetAnswer answer = context::serve_asset(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                                     kAppOrigin, lookup_);
  for (const std::string& line : answer.debug_lines) handler::logger::log_message(handler::logger::Level::debug, line);
  if (answer.status != 200) {
    // A scheme reply carries no status code: the page sees a failed load, the log says why.
    handler::logger::log_message(handler::logger::Level::error, answer.body);
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  reply_with(job, bytes(answer.content_type), QByteArray::fromStdString(answer.body));
}

void StreamSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QByteArray path = job->requestUrl().path(QUrl::FullyEncoded).toUtf8();
  StreamAnswer answer = answer_stream_request(path, request_origin(job));
  // Failing and logging are separate: a path that is not UTF-8 fails without a log line.
  if (answer.log_line) handler::logger::log_message(handler::logger::Level::error, *answer.log_line);
  if (!answer.ok) {
    // The web view cannot carry a status code from a scheme handler: the page sees a failed load
    // (fetch rejects with a TypeError, an <img> fires "error").
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    return;
  }
  reply_with(job, answer.content_type, std::move(answer.body));
}

void install_url_schemes(QWebEngineProfile* profile, const std::optional<QString>& web_root) {
  context::AssetLookup lookup;
  if (web_root) {
    // Copies of the lambda share this one file list, which lives as long as the last of them.
    auto folder = std::make_shared<const context::FolderFiles>(context::FolderFiles::walk(web_root->toStdString()));
    handler::logger::log_message(handler::logger::Level::info,
                                 "front end from " + web_root->toStdString() + ": " + std::to_string(folder->size()) + " files");
    lookup = [folder](std::string_view key) { return folder->read(key); };
  } else {
    lookup = [](std::string_view key) { return context::lookup_embedded_file(context::app_web_files(), key); };
  }
  // The profile does not take ownership of installed handlers; they are freed because it is also
  // their parent.
  profile->installUrlSchemeHandler(bytes(kAppScheme), new AppSchemeHandler(std::move(lookup), profile));
  profile->installUrlSchemeHandler(bytes(kStreamScheme), new StreamSchemeHandler(profile));
}

}  // namespace norva::shell
