/*
 * Turns settings.json into a UserConfig and back into text, with the access token plain in memory
 * and protected in the text. The writing side only builds the text; storing it is left to the
 * caller.
 */
#include "settings_store/settings_file.h"

#include "config/codec/codec.h"
#include "handler/logger/logger.h"
#include "platform/token/token_protection.h"

namespace norva::settings_store {
namespace {

void log_key_notice(const std::string& text) { handler::logger::log_message(handler::logger::Level::error, text); }

}  // namespace

std::filesystem::path user_settings_folder(const std::filesystem::path& data_dir) {
  return data_dir / "userData" / "settings";
}

std::filesystem::path user_settings_file(const std::filesystem::path& data_dir) {
  return user_settings_folder(data_dir) / "settings.json";
}

Result<UserConfig> read_user_config_file(const std::filesystem::path& data_dir) {
  auto config = codec::read_file<UserConfig>(user_settings_file(data_dir));
  if (!config) return config;
  if (config->user_info) {
    // A token that cannot be unprotected does not fail the read, so the rest of the configuration
    // stays usable.
    if (auto plain = platform::unprotect_token(data_dir, config->user_info->token, log_key_notice)) {
      config->user_info->token = std::move(*plain);
    }
  }
  return config;
}

Result<std::string> user_config_file_text(const std::filesystem::path& data_dir, UserConfig config) {
  if (config.user_info) {
    auto sealed = platform::protect_token(data_dir, config.user_info->token, log_key_notice);
    // Unlike reading, a failure here ends the call, so an unprotected token never reaches the
    // returned text. Only this function's own copy of config is changed.
    if (!sealed) return make_error(sealed.error());
    config.user_info->token = std::move(*sealed);
  }
  return codec::to_indented(config);
}

}  // namespace norva::settings_store
