// The program's two URL schemes: app:// serves the front end from its web root, stream:// serves
// local files by path to the front end.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <string_view>

class QWebEngineProfile;

namespace norva::shell {

// Before the QApplication exists.
void register_url_schemes();

// The URL of a window's page: the web root's index.html with the window's route.
QUrl page_url(std::string_view route);
// True for URLs of the program's own origin (app://norva).
bool is_own_origin(const QUrl& url);

class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  AppSchemeHandler(QString web_root, QObject* parent) : QWebEngineUrlSchemeHandler(parent), web_root_(std::move(web_root)) {}
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  QString web_root_;
};

class StreamSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

// Installs both handlers on the profile the windows use.
void install_url_schemes(QWebEngineProfile* profile, const QString& web_root);

}  // namespace norva::shell
