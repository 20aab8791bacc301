/*
 * Turns the page's JSON arguments into a modal Qt file dialog and its outcome back into JSON text.
 * The test answers are asked first, and when they are set no dialog is built. Otherwise the
 * options, the selection mode and the labels are set before exec() blocks until the user is done.
 */
#include "app/shell/file_dialog.h"

#include <QAbstractItemView>
#include <QFileDialog>

#include "app/shell/dialog_answers.h"
#include "settings_store/lang.h"

namespace norva::shell {
namespace {

std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A missing key or a value that is not a string gives an empty QString, which leaves the title or
// start folder to Qt.
QString text_arg(const nlohmann::json& args, const char* key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

QString dialog_filters(const nlohmann::json& filters) {
  QStringList parts;
  if (!filters.is_array()) return {};
  for (const auto& filter : filters) {
    if (!filter.is_object()) continue;
    QStringList patterns;
    for (const auto& extension : filter.value("extensions", nlohmann::json::array())) {
      if (extension.is_string()) patterns << QStringLiteral("*.") + QString::fromStdString(extension.get<std::string>());
    }
    parts << QString::fromStdString(filter.value("name", std::string())) + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return parts.join(QStringLiteral(";;"));
}

// The dialog's own labels in the interface language (Qt ships no translation here).
void label_in_language(QFileDialog& dialog, bool directory) {
  const bool chinese = settings_store::language_state().get() == settings_store::Language::Chinese;
  // Outside Chinese only the accept button is renamed; the other labels stay as Qt has them.
  if (!chinese) {
    dialog.setLabelText(QFileDialog::Accept, directory ? QStringLiteral("Choose") : QStringLiteral("Open"));
    return;
  }
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
  dialog.setLabelText(QFileDialog::FileName, directory ? QStringLiteral("文件夹：") : QStringLiteral("文件名："));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
  dialog.setLabelText(QFileDialog::Accept, directory ? QStringLiteral("选择") : QStringLiteral("打开"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
}

}  // namespace

std::string open_file_dialog(QWidget* parent, const nlohmann::json& args) {
  if (const auto answers = dialog_answers_file()) return take_dialog_answer(*answers);
  const bool directory = args.value("directory", false);
  const bool multiple = args.value("multiple", false);
  QFileDialog dialog(parent, text_arg(args, "title"), text_arg(args, "defaultPath"), dialog_filters(args.value("filters", nlohmann::json())));
  // Qt's own dialog: the platform's cannot pick several folders, nor take our labels.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (directory) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (multiple) {
      // Directory mode by itself picks one folder, so the selection mode of the dialog's inner
      // views is widened. Those views belong to Qt's own dialog, so the option above has to be set
      // first.
      for (auto* view : dialog.findChildren<QAbstractItemView*>()) view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  } else {
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  label_in_language(dialog, directory);
  if (dialog.exec() != QDialog::Accepted) return "null";
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return "null";
  // `multiple` decides the shape of the answer, not the number picked: one file chosen with it set
  // still comes back as a list.
  if (!multiple) return dump(chosen.front().toStdString());
  nlohmann::json list = nlohmann::json::array();
  for (const QString& path : chosen) list.push_back(path.toStdString());
  return dump(list);
}

}  // namespace norva::shell
