/*
 * Keeps the interface language behind a mutex: storing gives up at once when the lock is held,
 * while reading waits for it.
 */
#include "settings_store/lang.h"

namespace norva::settings_store {

Language language_from_text(std::string_view text) { return text == "EN" ? Language::English : Language::Chinese; }

std::string_view language_name(Language language) { return language == Language::English ? "English" : "Chinese"; }

bool Lang::try_set(Language language) {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock) return false;
  value_ = language;
  return true;
}

Language Lang::get() {
  const std::lock_guard lock(mutex_);
  return value_;
}

Lang& language_state() {
  // Built once, on the first call, even when threads race for it.
  static Lang state;
  return state;
}

}  // namespace norva::settings_store
