/*
 * Sets up a frameless web view that shows the program's own pages and gives them a bridge to
 * native code. The constructor injects the bridge script and registers the channel before it sets
 * the URL, so the first document already finds both. Navigation is then held to the program's
 * origin, with outside links passed to the system. Load results feed a flag that keeps the
 * engine's error page from passing as one of the program's own.
 */
#include "app/shell/shell_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "app/shell/bridge.h"
#include "app/shell/web_schemes.h"
#include "context/acl/page_values.h"
#include "context/acl/service_base.h"

namespace norva::shell {

namespace {

QString read_resource(const QString& name) {
  QFile file(name);
  // qFatal ends the program: the resources are built in, and no page could work without its
  // script.
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing resource %s", qPrintable(name));
  return QString::fromUtf8(file.readAll());
}

// The shim with the values it hands to the page filled in.
QString bridge_shim(const std::string& config_workbook) {
  QString shim = read_resource(QStringLiteral(":/norva/bridge_shim.js"));
  // The match includes the placeholder's quotes, so the whole JavaScript literal gives way to the
  // JSON form of the value, and quotes or backslashes in a path cannot break the script.
  const auto fill = [&shim](const char* placeholder, const std::string& value) {
    shim.replace(QString::fromUtf8(placeholder), QString::fromStdString(json_string(value)));
  };
  fill("'__NORVA_SERVICE_BASE__'", context::service_base());
  fill("'__NORVA_ROUTE_AUTHOR__'", context::route_author());
  fill("'__NORVA_ROUTE_ICON__'", context::route_icon());
  fill("'__NORVA_CONTACT__'", context::contact_text());
  fill("'__NORVA_CONTACT_CODES__'", context::contact_codes());
  fill("'__NORVA_CONFIG_WORKBOOK__'", config_workbook);
  return shim;
}

// qwebchannel.js (shipped inside Qt WebChannel) and the program's own shim, in every top page.
QWebEngineScript bridge_script(const std::string& config_workbook) {
  // The library comes first because the shim builds on it; the newline keeps a closing line
  // comment in one from swallowing the other.
  const QString source =
      read_resource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + u'\n' + bridge_shim(config_workbook);
  QWebEngineScript script;
  script.setName(QStringLiteral("norva-bridge"));
  script.setSourceCode(source);
  // Runs before the page's own scripts, and in their world, so they can use what it defines.
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

bool is_blank(const QUrl& url) { return url.scheme() == u"about" && (url.path() == u"blank" || url.path() == u"srcdoc"); }

}  // namespace

bool opens_outside(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"tel";
}

ShellPage::ShellPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
  // No view is created for the request: an http link opens in the system's browser, and a target
  // of another kind is dropped.
  connect(this, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest& request) {
    if (opens_outside(request.requestedUrl())) QDesktopServices::openUrl(request.requestedUrl());
  });
}

// Own pages pass in any frame. A subframe may otherwise be blank but never opens a link outside:
// an https address in the main frame goes to the browser and the page stays, while the same
// address in an iframe is just refused.
bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  if (is_own_origin(url)) return true;
  if (!is_main_frame) return is_blank(url);
  if (opens_outside(url)) QDesktopServices::openUrl(url);
  return false;
}

ShellWindow::ShellWindow(const WindowConfig& config, QWebEngineProfile* profile, Bridge* bridge,
                         const std::string& config_workbook)
    : config_(config), channel_(new QWebChannel(this)) {
  setWindowFlag(Qt::FramelessWindowHint);
  setWindowTitle(QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())));
  if (config.resizable) {
    resize(config.width, config.height);
    // A min_width of 0 means no minimum at all; min_height is then ignored too.
    if (config.min_width > 0) setMinimumSize(config.min_width, config.min_height);
  } else {
    setFixedSize(config.width, config.height);
  }

  auto* page = new ShellPage(profile, this);
  page->scripts().insert(bridge_script(config_workbook));
  channel_->registerObject(QStringLiteral("norva"), bridge);
  page->setWebChannel(channel_);
  setPage(page);
  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    // A new load clears the flag, and a failure sets it only if an error page is really shown;
    // after an aborted load the old document still counts.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) error_page_ = false;
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.isErrorPage()) error_page_ = true;
  });
  setUrl(page_url(config.route));
}

bool ShellWindow::shows_own_page() const { return !error_page_ && is_own_origin(page()->url()); }

std::string ShellWindow::page_origin() const {
  if (error_page_) return "chrome-error://chromewebdata";
  return page()->url().toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toStdString();
}

void ShellWindow::show_and_focus() {
  // Centred before show(), so the window does not appear in one place and jump to another.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  show();
  raise();
  activateWindow();
}

void ShellWindow::focus() { activateWindow(); }

}  // namespace norva::shell
