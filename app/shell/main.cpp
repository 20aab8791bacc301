// norva: the desktop program. Parses its options, hands over to a running instance when there is
// one, creates the two hidden windows, then runs the start-up hook once the event loop is up.
#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <memory>

#include "app/dispatch/core.h"
#include "app/shell/app_config.h"
#include "app/shell/shell.h"
#include "app/shell/single_instance.h"
#include "app/shell/web_schemes.h"
#include "app/shell/window_events.h"
#include "handler/boot/set_up_application.h"
#include "platform/paths/paths.h"

namespace {

using norva::dispatch::Core;
using norva::dispatch::CoreOptions;

struct ProgramOptions {
  CoreOptions core;
  // Tests and development: the front end from this folder instead of the embedded files.
  std::optional<QString> web_root;
};

std::optional<std::string> flag(const QCommandLineParser& parser, const QString& name) {
  if (!parser.isSet(name)) return std::nullopt;
  return parser.value(name).toStdString();
}

// Unknown options are left alone: Qt and the web engine take their own from the same line.
norva::Result<ProgramOptions> parse_options(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.addOption({QStringLiteral("data-dir"), QStringLiteral("Application data folder."), QStringLiteral("dir")});
  parser.addOption({QStringLiteral("resources"), QStringLiteral("Resource folder."), QStringLiteral("dir")});
  parser.addOption({QStringLiteral("volumes"), QStringLiteral("Every folder under this one is a removable volume."),
                    QStringLiteral("dir")});
  parser.addOption({QStringLiteral("camera-configs"),
                    QStringLiteral("Tests: a JSON list of camera configuration rows instead of the workbook's."),
                    QStringLiteral("file")});
  parser.addOption({QStringLiteral("web-root"), QStringLiteral("Folder of the front end's files."), QStringLiteral("dir")});
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.parse(arguments);

  auto data_dir = norva::platform::resolve_data_dir(flag(parser, QStringLiteral("data-dir")));
  if (!data_dir) return norva::make_error(data_dir.error());
  auto resources = norva::platform::resolve_resources_dir(flag(parser, QStringLiteral("resources")));
  if (!resources) return norva::make_error(resources.error());

  ProgramOptions options;
  options.core.data_dir = *data_dir;
  options.core.resources_dir = *resources;
  if (auto volumes = flag(parser, QStringLiteral("volumes"))) options.core.volumes_root = std::filesystem::absolute(*volumes);
  if (auto configs = flag(parser, QStringLiteral("camera-configs"))) options.core.camera_configs = std::filesystem::absolute(*configs);
  if (auto web_root = flag(parser, QStringLiteral("web-root"))) {
    options.web_root = QString::fromStdString(*web_root);
  } else if (const char* env = std::getenv("NORVA_WEB_ROOT"); env && *env) {
    options.web_root = QString::fromUtf8(env);
  }
  return options;
}

[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

// The start-up hook: the core loads the settings, opens the window they name and runs the start-up
// task (the main thread waits for it); then the tray.
void setup_app(norva::shell::Shell& shell, const ProgramOptions& options, std::unique_ptr<Core>& core) {
  auto started = norva::dispatch::start_core(options.core, shell.events(), shell.windows());
  if (!started) {
    std::fprintf(stderr, "%s\n", started.error().c_str());
    QApplication::exit(1);
    return;
  }
  core = std::move(started).value();
  Core* running = core.get();
  shell.attach_core(
      &running->dispatcher(),
      [running](std::string event, std::string payload) { running->deliver_front_event(event, std::move(payload)); },
      &running->plugin_operations());
  shell.build_tray();
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  norva::shell::register_url_schemes();
  QApplication app(argc, argv);
  // The offscreen platform has no OpenGL; left to choose, the web view's scene graph falls back in
  // a way that crashes once pages paint. The software scene graph is chosen outright instead.
  if (QGuiApplication::platformName() == u"offscreen") QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  const auto product = norva::shell::kProductName;
  QApplication::setApplicationName(QString::fromUtf8(product.data(), static_cast<qsizetype>(product.size())));
  QApplication::setApplicationVersion(QString::fromUtf8(norva::shell::kVersion.data()));

  auto options = parse_options(QApplication::arguments());
  if (!options) stop(options.error());
  options->core.open_url = [](const std::string& url) {
    const QUrl link(QString::fromStdString(url));
    QMetaObject::invokeMethod(qApp, [link] { QDesktopServices::openUrl(link); }, Qt::QueuedConnection);
  };

  norva::shell::SingleInstance single_instance;
  if (!single_instance.claim(norva::shell::instance_name(QString::fromStdString(options->core.data_dir.string())))) {
    return 0;
  }

  if (auto logging = norva::dispatch::start_logging(options->core); !logging) {
    std::fprintf(stderr, "%s\n", logging.error().c_str());
  }

  std::unique_ptr<Core> core;
  int exit_code = 0;
  {
    norva::shell::Shell shell(options->web_root,
                              norva::handler::boot::config_workbook_path(options->core.resources_dir).string());
    single_instance.on_second_start([&shell] { shell.on_second_instance(); });
    QTimer::singleShot(0, &app, [&] { setup_app(shell, *options, core); });
    exit_code = QApplication::exec();
    // The windows are gone or the user chose Quit: the program ends without waiting for its tasks.
    if (core && !core->quit(norva::dispatch::kQuitWait)) norva::dispatch::end_process_now(exit_code);
    single_instance.on_second_start({});
  }
  return exit_code;
}
