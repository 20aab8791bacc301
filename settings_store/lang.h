// The interface language of the running program: one value behind a lock with one holder at a time,
// created holding Chinese. Writers only try the lock and give up when it is held.
#pragma once

#include <mutex>
#include <string_view>

namespace norva::settings_store {

enum class Language { Chinese, English };

// "EN" gives English; "CN" and every other text (case and blanks count) Chinese.
Language language_from_text(std::string_view text);
std::string_view language_name(Language language);

class Lang {
 public:
  // Stores `language` when the lock is free; false (nothing changed) when it is held.
  bool try_set(Language language);
  Language get();
  // Holds the lock for the caller (tests of the busy path).
  std::unique_lock<std::mutex> hold() { return std::unique_lock(mutex_); }

 private:
  std::mutex mutex_;
  Language value_ = Language::Chinese;
};

// The one language state of the program.
Lang& language_state();

}  // namespace norva::settings_store
