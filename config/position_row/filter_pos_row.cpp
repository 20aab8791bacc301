/*
 * Turns the current row of an SQLite statement into a FilterPos. filter_pos_from_row makes one
 * RowColumns over the statement and asks it for the columns one after another. A typed reader
 * looks the name up, checks the storage class and then fetches the value. The first reader to fail
 * leaves its text in the shared failure_ and returns false, which ends the chain and becomes the
 * error of the Result. The statement is only read here: stepping and finalizing stay with the
 * caller.
 */
#include "config/position_row/filter_pos_row.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "config/codec/utf8.h"

namespace norva {

namespace {

// Supplies the type names for the mismatch text.
const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "INTEGER";
    case SQLITE_FLOAT: return "REAL";
    case SQLITE_TEXT: return "TEXT";
    case SQLITE_BLOB: return "BLOB";
    default: return "NULL";
  }
}

// The columns of one result row, found by name.
class RowColumns {
 public:
  // The statement is borrowed and must stay on the same row while the columns are read.
  explicit RowColumns(sqlite3_stmt* statement) : statement_(statement) {}

  // Reads the column named `name` by its storage class; false with the failure text otherwise.
  bool text(std::string_view name, std::optional<std::string>& out) {
    int index = 0;
    if (!find_typed(name, SQLITE_TEXT, index)) return false;
    if (index < 0) {
      out.reset();
      return true;
    }
    // The text is fetched before its byte count, so that the count belongs to the UTF-8 form. The
    // pointer belongs to SQLite and lasts only until the statement moves on or is finalized, hence
    // the copy into `out` below. Taking the length from SQLite keeps text with an embedded zero
    // byte whole.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    const std::string_view value(bytes == nullptr ? "" : bytes,
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
    // SQLite does not check the encoding of TEXT: CAST(X'FF41' AS TEXT) is stored as it is, and is
    // refused here.
    if (!codec::utf8::is_valid(value)) {
      return fail("error occurred while decoding column \"" + std::string(name) + "\": invalid utf-8 sequence");
    }
    out.emplace(value);
    return true;
  }

  // A column later tables added: none when the result does not hold it.
  bool text_if_there(std::string_view name, std::optional<std::string>& out) {
    int index = 0;
    if (!find(name, index)) {
      // find has already recorded "no column found", which is no failure for this column, so the
      // text is dropped again.
      failure_.clear();
      out.reset();
      return true;
    }
    return text(name, out);
  }

  // An INTEGER value is refused too. A column declared REAL turns an inserted 30 into 30.0, but an
  // expression such as `select 30 as lat` would fail here.
  bool real(std::string_view name, std::optional<double>& out) {
    int index = 0;
    if (!find_typed(name, SQLITE_FLOAT, index)) return false;
    if (index < 0) {
      out.reset();
    } else {
      out = sqlite3_column_double(statement_, index);
    }
    return true;
  }

  bool integer(std::string_view name, std::optional<std::int64_t>& out) {
    int index = 0;
    if (!find_typed(name, SQLITE_INTEGER, index)) return false;
    if (index < 0) {
      out.reset();
    } else {
      out = sqlite3_column_int64(statement_, index);
    }
    return true;
  }

  // Reads the full 64 bits first, so that the range check sees the real number: 4294967296 cast
  // straight to 32 bits would come out as 0.
  bool u32(std::string_view name, std::optional<std::uint32_t>& out) {
    std::optional<std::int64_t> value;
    if (!integer(name, value)) return false;
    if (!value) {
      out.reset();
      return true;
    }
    if (*value < 0 || *value > UINT32_MAX) {
      return fail("error occurred while decoding column \"" + std::string(name) + "\": integer " +
                  std::to_string(*value) + " out of range for u32");
    }
    out = static_cast<std::uint32_t>(*value);
    return true;
  }

  // SQLite has no boolean storage class; the value is an integer and anything but 0 counts as
  // true, so 2 reads as true.
  bool boolean(std::string_view name, std::optional<bool>& out) {
    std::optional<std::int64_t> value;
    if (!integer(name, value)) return false;
    if (value) {
      out = *value != 0;
    } else {
      out.reset();
    }
    return true;
  }

  const std::string& failure() const { return failure_; }

 private:
  // Compares names exactly, including case, and takes the first match when the result holds the
  // same name twice.
  bool find(std::string_view name, int& index) {
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
      const char* column = sqlite3_column_name(statement_, i);
      if (column != nullptr && name == column) {
        index = i;
        return true;
      }
    }
    return fail("no column found for name: " + std::string(name));
  }

  // Finds the column `name` and checks that it holds NULL or a value of storage class `wanted`;
  // `index` is then the column's index, or -1 for NULL.
  bool find_typed(std::string_view name, int wanted, int& index) {
    if (!find(name, index)) return false;
    // The type is asked before a value is fetched, because a fetch that converts the value leaves
    // the reported type undefined.
    const int type = sqlite3_column_type(statement_, index);
    if (type == SQLITE_NULL) {
      index = -1;
      return true;
    }
    if (type == wanted) return true;
    return fail("error occurred while decoding column \"" + std::string(name) + "\": mismatched types; SQL type " +
                storage_class_name(type) + " is not compatible with " + storage_class_name(wanted));
  }

  // Returns false so that a reader can record the text and leave in one statement.
  bool fail(std::string text) {
    failure_ = std::move(text);
    return false;
  }

  sqlite3_stmt* statement_;
  std::string failure_;
};

}  // namespace

Result<FilterPos> filter_pos_from_row(sqlite3_stmt* statement) {
  RowColumns columns(statement);
  FilterPos row;
  // These three members have no absent state in FilterPos, so the readers fill optionals first and
  // a NULL is replaced by a default further down.
  std::optional<std::uint32_t> camera;
  std::optional<std::string> group_name;
  std::optional<bool> copy;
  // && stops at the first failure, so with several bad columns the one listed earliest here is
  // reported. Changing the order changes which error a caller sees.
  const bool ok = columns.text("row_id", row.row_id) && columns.text("flight_id", row.flight_id) &&
                  columns.u32("camera", camera) && columns.text("group_name", group_name) &&
                  columns.real("lat", row.lat) && columns.real("lon", row.lon) &&
                  columns.real("abs_alt", row.abs_alt) && columns.real("rlt_alt", row.rlt_alt) &&
                  columns.real("x_pitch", row.x_pitch) && columns.real("x_roll", row.x_roll) &&
                  columns.real("x_yaw", row.x_yaw) && columns.real("yaw", row.yaw) &&
                  columns.real("pitch", row.pitch) && columns.real("roll", row.roll) &&
                  columns.real("p_lat", row.p_lat) && columns.real("p_lon", row.p_lon) &&
                  columns.real("p_abs_alt", row.p_abs_alt) && columns.real("p_rlt_alt", row.p_rlt_alt) &&
                  columns.real("p_pitch", row.p_pitch) && columns.real("p_roll", row.p_roll) &&
                  columns.real("p_roll_cc", row.p_roll_cc) && columns.real("p_yaw", row.p_yaw) &&
                  columns.real("std_lat", row.std_lat) && columns.real("std_lon", row.std_lon) &&
                  columns.real("std_hgt", row.std_hgt) && columns.u32("q", row.q) &&
                  columns.text("date", row.date) && columns.text("time", row.time) &&
                  columns.text("aircraft_type", row.aircraft_type) && columns.text("debug", row.debug) &&
                  columns.text("file_name", row.file_name) && columns.text("path", row.path) &&
                  columns.text("directory", row.directory) &&
                  columns.text("photogroup_name", row.photogroup_name) &&
                  columns.boolean("includes", row.includes) && columns.boolean("filter", row.filter) &&
                  columns.boolean("copy", copy) && columns.text_if_there("unreadable", row.unreadable);
  if (!ok) return make_error(columns.failure());
  row.camera = camera.value_or(0);
  row.group_name = group_name.value_or(std::string());
  row.copy = copy.value_or(false);
  return row;
}

}  // namespace norva
