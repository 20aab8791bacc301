// Whether a cell's number format shows a date or time (internal to the workbook readers).
#pragma once

#include <map>
#include <string_view>

namespace norva::xlsx::detail {

// Built-in number formats 14 to 22, 27 to 36, 45 to 47 and 50 to 58 show dates or times.
bool is_builtin_date_format(unsigned id);

// A custom format shows a date or time when, outside quoted text, bracketed parts and escaped
// characters, it uses one of the date and time letters, or an elapsed time ([h], [mm], [ss]).
bool is_date_format_code(std::string_view code);

// The number formats of a workbook's styles: the custom ones as they are read, then whether the
// number format of a cell format shows a date or time.
class DateFormats {
 public:
  void add_custom(unsigned id, std::string_view code) { custom_[id] = is_date_format_code(code); }
  bool shows_date(unsigned id) const {
    const auto found = custom_.find(id);
    return found != custom_.end() ? found->second : is_builtin_date_format(id);
  }

 private:
  std::map<unsigned, bool> custom_;
};

}  // namespace norva::xlsx::detail
