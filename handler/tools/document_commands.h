// Opening the help and privacy-policy documents in the user's language.
#pragma once

#include <filesystem>
#include <string>

#include "config/result.h"
#include "handler/runtime/app_handle.h"
#include "platform/opener/opener.h"

namespace norva::handler::tools {

enum class Document { help, policy };

// "resources\help\Help-<code>.pdf" or "resources\config\Policy-<code>.pdf": the code is the user
// configuration's language when it is "EN" or "CN", else the settings' language.
std::string document_path(Document document, const std::string& settings_language,
                          const std::string* user_language);

// Reloads the settings, picks the document by language and hands its absolute path below the
// program folder to the opener. A failed reload, a missing document or an opener that cannot be
// started is logged and answered with its text, so that the page can say it.
Result<void> open_document(Document document, const runtime::AppHandle& app, platform::Opener& opener);

}  // namespace norva::handler::tools
