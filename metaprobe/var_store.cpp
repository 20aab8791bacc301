/*
 * Keeps named variables in typed maps beside a map of source texts. A typed read returns the
 * existing variable or creates it from the source text, then the environment, then the fallback;
 * the result stays, so a later read with another fallback gets the first value. Setting a text
 * with overwrite also refreshes typed copies already made. The store locks its own mutex before
 * those of the maps, and that order must hold.
 */
#include "metaprobe/var_store.h"

#include "metaprobe/text_numbers.h"

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace metaprobe {
namespace {

constexpr const char* kTitleLine =
    "================================== VarStore report ===============================\n";
constexpr const char* kHeaderLine =
    "NAME                                     VALUE                                \n";
constexpr const char* kHyphenLine =
    "------------------------------------------------------------------------------\n";
constexpr const char* kEndLine =
    "=============================== End of VarStore report ===========================\n\n";
constexpr int kColumnWidth = 39;

template <typename T>
void writeRow(std::ostream& out, const std::string& name, const T& value) {
  // setw applies to one output only, hence the repeat. Longer values are not cut but push the row
  // wider.
  out << std::left << std::setw(kColumnWidth) << name << "  " << std::setw(kColumnWidth) << value
      << '\n';
}

template <typename T>
T convertText(const std::string& text);

template <>
std::int32_t convertText<std::int32_t>(const std::string& text) {
  return readLeadingInt32(text);
}
template <>
double convertText<double>(const std::string& text) {
  return readLeadingDouble(text);
}
template <>
std::string convertText<std::string>(const std::string& text) {
  return text;
}

}  // namespace

// Creates a missing entry with the type's empty value, 0 for numbers. The lock covers the lookup
// only, not later use of the returned reference.
template <typename T>
T& VarTypedMap<T>::at(const std::string& name) {
  std::lock_guard lock(mutex_);
  return entries_.try_emplace(name).first->second;
}

template <typename T>
bool VarTypedMap<T>::contains(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return entries_.count(name) != 0;
}

template <typename T>
T* VarTypedMap<T>::find(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

// An existing entry wins and the given value is then dropped.
template <typename T>
T& VarTypedMap<T>::insert(const std::string& name, T value) {
  std::lock_guard lock(mutex_);
  return entries_.try_emplace(name, std::move(value)).first->second;
}

template <typename T>
bool VarTypedMap<T>::empty() const {
  std::lock_guard lock(mutex_);
  return entries_.empty();
}

template <typename T>
std::string VarTypedMap<T>::reportText() const {
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return {};
  std::ostringstream out;
  out << kHyphenLine;
  for (const auto& [name, value] : entries_) writeRow(out, name, value);
  return out.str();
}

// The template bodies are in this source file, so each type the store uses has to be instantiated
// here.
template class VarTypedMap<std::int32_t>;
template class VarTypedMap<double>;
template class VarTypedMap<std::string>;

namespace {

// Adds a variable that the map does not hold yet: converted from its source text, or the
// fallback when there is none.
template <typename T>
T& create(VarTypedMap<T>& map, const std::string& name, const T& fallback,
          const std::string* source) {
  // The fallback is for a missing source only: a text that holds no number converts to 0 even when
  // the fallback is something else.
  if (source == nullptr) return map.insert(name, fallback);
  return map.insert(name, convertText<T>(*source));
}

}  // namespace

VarStore::VarStore(std::ostream& reportOut) : reportOut_(reportOut) {}

VarStore::VarStore() : VarStore(std::cout) {}

VarStore::~VarStore() {
  // The switch is an ordinary variable, so a text or an environment variable of this name can turn
  // the report on. The read itself creates the entry, so it appears in the report.
  if (intValue("VarStore.DumpAllVars", 0) != 0) {
    reportOut_ << '\n' << reportText();
    reportOut_.flush();
  }
}

// A stored text takes precedence over the environment. The caller must hold the store's mutex and
// keep envHolder alive while it uses the returned pointer, which may point into it.
const std::string* VarStore::sourceText(const std::string& name, std::string& envHolder) const {
  auto it = texts_.find(name);
  if (it != texts_.end()) return &it->second;
  if (const char* env = std::getenv(name.c_str())) {
    envHolder = env;
    return &envHolder;
  }
  return nullptr;
}

std::int32_t& VarStore::intValue(const std::string& name, std::int32_t fallback) {
  std::lock_guard lock(mutex_);
  // An existing variable is returned as it is, without looking at the sources again. The caller
  // gets a reference and can change the stored value through it.
  if (std::int32_t* existing = ints_.find(name)) return *existing;
  std::string envHolder;
  return create(ints_, name, fallback, sourceText(name, envHolder));
}

double& VarStore::doubleValue(const std::string& name, double fallback) {
  std::lock_guard lock(mutex_);
  if (double* existing = doubles_.find(name)) return *existing;
  std::string envHolder;
  return create(doubles_, name, fallback, sourceText(name, envHolder));
}

std::string& VarStore::stringValue(const std::string& name, const std::string& fallback) {
  std::lock_guard lock(mutex_);
  if (std::string* existing = strings_.find(name)) return *existing;
  std::string envHolder;
  return create(strings_, name, fallback, sourceText(name, envHolder));
}

bool VarStore::setText(const std::string& name, const std::string& text, bool overwrite) {
  std::lock_guard lock(mutex_);
  if (overwrite) {
    // Only copies that exist are refreshed; the others are converted on first read. Without this
    // step a variable read earlier would keep its old value.
    if (std::int32_t* copy = ints_.find(name)) *copy = readLeadingInt32(text);
    if (double* copy = doubles_.find(name)) *copy = readLeadingDouble(text);
    if (std::string* copy = strings_.find(name)) *copy = text;
  }
  // Returns true only for a new name. Without overwrite an existing text is kept.
  auto [it, created] = texts_.try_emplace(name, text);
  if (!created && overwrite) it->second = text;
  return created;
}

// Looks at the stored texts only; environment variables and typed variables do not count.
bool VarStore::hasText(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return texts_.count(name) != 0;
}

std::string VarStore::reportText() const {
  std::lock_guard lock(mutex_);
  // A store without any entries reports nothing, not even the title lines.
  if (ints_.empty() && doubles_.empty() && strings_.empty() && texts_.empty()) return {};
  std::ostringstream out;
  out << kTitleLine << kHeaderLine;
  out << ints_.reportText() << doubles_.reportText() << strings_.reportText();
  out << kHyphenLine;
  for (const auto& [name, text] : texts_) writeRow(out, name, text);
  out << kEndLine;
  return out.str();
}

}  // namespace metaprobe
