/*
 * Opens the help or policy PDF in the user's language. The shared store is reloaded first, then
 * the language picks a relative path with backslashes, which absolute_path places below the
 * resources folder. Only an existing regular file reaches the opener. A failed reload, a missing
 * file and a failing opener are each logged and returned as an error.
 */
#include "handler/tools/document_commands.h"

#include "config/settings/settings_config.h"
#include "handler/logger/console.h"
#include "handler/logger/logger.h"
#include "handler/tools/open_commands.h"
#include "settings_store/settings_store.h"

namespace norva::handler::tools {
namespace {

using logger::Level;

const char* prefix_of(Document document) {
  return document == Document::help ? "resources\\help\\Help-" : "resources\\config\\Policy-";
}

}  // namespace

std::string document_path(Document document, const std::string& settings_language, const std::string* user_language) {
  // Only the exact texts "EN" and "CN" count for the user: "DE" with settings "CN" gives CN. The
  // settings' text is used as it stands, so an empty one gives "Help-.pdf".
  const std::string code =
      user_language != nullptr && (*user_language == "EN" || *user_language == "CN") ? *user_language : settings_language;
  return prefix_of(document) + code + ".pdf";
}

Result<void> open_document(Document document, const runtime::AppHandle& app, platform::Opener& opener) {
  const bool help = document == Document::help;
  // The Chinese document is used when the store yields no settings below, so a busy store does not
  // stop the opening.
  std::string path = std::string(prefix_of(document)) + "CN.pdf";
  auto& store = settings_store::SETTINGS();
  if (auto loaded = settings_store::load_settings(store, app.paths->data_dir, app.paths->resources_dir); !loaded) {
    const std::string text = std::string(help ? "open_help_file" : "open_policy_file") + " 获取配置失败: " + loaded.error();
    logger::log_message(Level::error, text);
    return Error{text};
  }
  if (const auto settings = settings_store::current_settings(store)) {
    // Points into `settings`, so it must not be used outside this block.
    const std::string* user_language = settings->user_config ? &settings->user_config->language : nullptr;
    if (help) {
      console::print_console_line("当前软件配置：" + settings_debug_text(*settings));
    } else {
      console::print_console_line("当前软件语言为" + settings->language + "，用户语言为" +
                                 (user_language != nullptr ? *user_language : settings->language));
    }
    path = document_path(document, settings->language, user_language);
  }
  logger::log_message(Level::info, help ? "获取帮助文档绝对路径" : "获取隐私政策绝对路径");
  const std::string absolute = absolute_path(app.paths->resources_dir, path);
  logger::log_message(Level::info, (help ? "打开帮助文档,文件路径为：" : "打开隐私政策文档，文件路径为: ") + absolute);
  // With an error_code the check does not throw; a path that cannot be examined gets the same
  // answer as a missing file.
  std::error_code error;
  // The page tells the failure in its own language: the answer is the document's path (and the
  // opener's reason), the log line keeps its text.
  if (!std::filesystem::is_regular_file(absolute, error)) {
    logger::log_message(Level::error, (help ? "帮助文档不存在: " : "隐私政策文档不存在: ") + absolute);
    return Error{absolute};
  }
  if (auto opened = opener.open(absolute); !opened) {
    logger::log_message(Level::warn, "启动explorer失败: " + opened.error());
    return Error{absolute + ": " + opened.error()};
  }
  return {};
}

}  // namespace norva::handler::tools
