// Fuzz target: any bytes as a POS file. The reader must give back what its writer wrote, and
// reading, checking and writing the table must never touch memory it does not own.
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "posemill/csv_reader.h"
#include "posemill/input_struct.h"

using namespace posemill;

namespace {

void ignore_messages(QtMsgType, const QMessageLogContext&, const QString&) {}

std::string written(const CsvTable& table) {
  std::string text;
  for (std::size_t r = 0; r < table.rowCount(); ++r) {
    const CsvRow row = table.row(r);
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) text.push_back(',');
      append_csv_cell(text, row[c]);
    }
    text.push_back('\n');
  }
  return text;
}

// A row of one empty cell and an empty row are both written as an empty line.
bool same_rows(CsvRow a, CsvRow b) {
  auto blank = [](CsvRow row) { return row.empty() || (row.size() == 1 && row[0].empty()); };
  if (blank(a) || blank(b)) return blank(a) && blank(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qInstallMessageHandler(ignore_messages);
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const CsvTable table = parse_csv(bytes);
  const std::string text = written(table);
  // A first cell that itself starts with a byte-order mark cannot survive being read again.
  if (!text.starts_with("\xEF\xBB\xBF")) {
    const CsvTable again = parse_csv(text);
    if (again.rowCount() != table.rowCount()) __builtin_trap();
    for (std::size_t r = 0; r < table.rowCount(); ++r)
      if (!same_rows(table.row(r), again.row(r))) __builtin_trap();
  }

  static const std::string path = "/tmp/posemill_fuzz_" + std::to_string(getpid()) + "_flight_7.csv";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const inputStruct input(QString::fromStdString(path), QStringLiteral("file"));
    if (input.error.isEmpty()) {
      if (std::FILE* sink = std::fopen("/dev/null", "wb")) {
        input.append(sink, std::vector<PosCal::Pose>(input.image_count), false);
        std::fclose(sink);
      }
    }
    std::remove(path.c_str());
  }
  return 0;
}
