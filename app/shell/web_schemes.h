// The program's two URL schemes: app:// serves the front end from the files embedded in the program
// (or from a folder given for tests and development), stream:// serves local files by path to the
// front end.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <optional>
#include <string_view>

#include "context/embedded_files/asset_request.h"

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
  AppSchemeHandler(context::AssetLookup lookup, QObject* parent)
      : QWebEngineUrlSchemeHandler(parent), lookup_(std::move(lookup)) {}
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  context::AssetLookup lookup_;
};

class StreamSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

// Installs both handlers on the profile the windows use. With a web root the folder is walked once
// now and its files are served by the same rules as the embedded ones.
void install_url_schemes(QWebEngineProfile* profile, const std::optional<QString>& web_root);

}  // namespace norva::shell
