// The file and folder dialog of the page's "dialog|open": the answer of the test hook when it is set,
// else Qt's dialog over the calling window, titled by the page and labelled in the interface language.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class QWidget;

namespace norva::shell {

// The chosen path, list of paths (`multiple`) or null, as JSON text. Arguments: `directory`,
// `multiple`, `filters` [{name, extensions}], `defaultPath`, `title`. Several folders can be picked
// at once when `directory` and `multiple` are both set.
std::string open_file_dialog(QWidget* parent, const nlohmann::json& args);

}  // namespace norva::shell
