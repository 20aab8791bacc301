#include "config/xlsx_reader/xls_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include <freexl.h>

namespace norva::xlsx {

namespace {

// An open workbook of libfreexl. The library reads from a path only, so the bytes are handed over
// as an anonymous in-memory file.
class Handle {
 public:
  explicit Handle(std::string_view bytes) {
    fd_ = ::memfd_create("norva-xls", MFD_CLOEXEC);
    if (fd_ < 0) return;
    for (std::size_t written = 0; written < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
      if (n <= 0) return;
      written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) handle_ = nullptr;
  }
  ~Handle() {
    if (handle_) freexl_close(handle_);
    if (fd_ >= 0) ::close(fd_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  const void* get() const { return handle_; }

  std::vector<std::string> sheet_names() const {
    std::vector<std::string> names;
    unsigned count = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return names;
    for (unsigned i = 0; i < count; ++i) {
      const char* name = nullptr;
      names.push_back(freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) == FREEXL_OK && name ? name : "");
    }
    return names;
  }

 private:
  int fd_ = -1;
  const void* handle_ = nullptr;
};

// Days from 1899-12-30 (day 0 of the workbook's dates) to the given civil date.
double serial_day(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  const sys_days origin = year_month_day{std::chrono::year{1899}, December, std::chrono::day{30}};
  return static_cast<double>((date - origin).count());
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a serial day number.
std::optional<double> serial_of(int type, const char* text) {
  int year = 0, hour = 0, minute = 0, second = 0;
  unsigned month = 0, day = 0;
  if (!text) return std::nullopt;
  if (type == FREEXL_CELL_TIME) {
    if (std::sscanf(text, "%d:%d:%d", &hour, &minute, &second) != 3) return std::nullopt;
    return (hour * 3600 + minute * 60 + second) / 86400.0;
  }
  const int fields = std::sscanf(text, "%d-%u-%u %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
  if (fields != 3 && fields != 6) return std::nullopt;
  return serial_day(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

}  // namespace

Result<XlsWorkbook> XlsWorkbook::open(std::string_view bytes) {
  const Handle handle(bytes);
  if (!handle.get()) return make_error("Cannot detect file format");
  XlsWorkbook book;
  book.bytes_.assign(bytes);
  book.names_ = handle.sheet_names();
  return book;
}

std::optional<Range> XlsWorkbook::sheet_range(std::string_view name) const {
  const Handle handle(bytes_);
  if (!handle.get()) return std::nullopt;
  const auto names = handle.sheet_names();
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  if (freexl_select_active_worksheet(handle.get(), static_cast<unsigned short>(found - names.begin())) != FREEXL_OK) {
    return std::nullopt;
  }
  unsigned rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK) return std::nullopt;
  if (static_cast<std::uint64_t>(rows) * columns > 16 * kMaxCells) return std::nullopt;
  std::vector<PlacedCell> cells;
  for (unsigned row = 0; row < rows; ++row) {
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue value{};
      if (freexl_get_cell_value(handle.get(), row, column, &value) != FREEXL_OK) return std::nullopt;
      Cell cell;
      switch (value.type) {
        case FREEXL_CELL_INT:
          cell.kind = Cell::Kind::integer;
          cell.integer = value.value.int_value;
          break;
        case FREEXL_CELL_DOUBLE:
          cell.kind = Cell::Kind::number;
          cell.number = value.value.double_value;
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          cell.kind = Cell::Kind::text;
          cell.text = value.value.text_value ? value.value.text_value : "";
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (const auto serial = serial_of(value.type, value.value.text_value)) {
            cell.kind = Cell::Kind::date_time;
            cell.number = *serial;
          } else {
            cell.kind = Cell::Kind::date_time_text;
            cell.text = value.value.text_value ? value.value.text_value : "";
          }
          break;
        default: break;
      }
      if (cell.kind == Cell::Kind::empty) continue;
      if (cells.size() >= kMaxCells) return std::nullopt;
      cells.push_back({row, column, std::move(cell)});
    }
  }
  return used_range(std::move(cells));
}

}  // namespace norva::xlsx
