#pragma once
// The probe's variable store: every value found in an image travels by name through it. Typed
// variables (integers, numbers, strings) sit beside raw text variables; a typed lookup falls back to
// the text variable, then to the environment variable of the same name, then to its default, and
// keeps what it found. On destruction the store can print a report of everything it holds.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>

namespace metaprobe {

// One typed map with its own mutex. Entries are never removed, so references stay valid.
template <typename T>
class VarTypedMap {
 public:
  // The entry of that name, created with the value-initialised T (0 or empty) when missing.
  T& at(const std::string& name);
  bool contains(const std::string& name) const;
  // One section of the store's report: a hyphen line and one row per entry; empty when the map is.
  std::string reportText() const;

  // The entry when present, else nullptr.
  T* find(const std::string& name);
  // Inserts the value unless an entry exists already (the existing one wins); returns the entry.
  T& insert(const std::string& name, T value);
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, T> entries_;
};

class VarStore {
 public:
  // The report, when switched on, is written to reportOut at destruction.
  explicit VarStore(std::ostream& reportOut);
  VarStore();
  ~VarStore();
  VarStore(const VarStore&) = delete;
  VarStore& operator=(const VarStore&) = delete;

  std::int32_t& intValue(const std::string& name, std::int32_t fallback);
  double& doubleValue(const std::string& name, double fallback);
  std::string& stringValue(const std::string& name, const std::string& fallback);

  // Sets the text variable; with overwrite also updates the typed copies that exist. Returns true
  // when the text variable was created.
  bool setText(const std::string& name, const std::string& text, bool overwrite);
  bool hasText(const std::string& name) const;

  // The whole report; empty when the store holds nothing.
  std::string reportText() const;

  VarTypedMap<std::int32_t>& ints() { return ints_; }
  VarTypedMap<double>& doubles() { return doubles_; }
  VarTypedMap<std::string>& strings() { return strings_; }

 private:
  // The text variable, else the environment variable of that name; nullptr when neither exists.
  const std::string* sourceText(const std::string& name, std::string& envHolder) const;

  std::ostream& reportOut_;
  VarTypedMap<std::int32_t> ints_;
  VarTypedMap<double> doubles_;
  VarTypedMap<std::string> strings_;
  mutable std::mutex mutex_;  // guards texts_ and serialises lookups, setText and the report
  std::map<std::string, std::string> texts_;
};

}  // namespace metaprobe
