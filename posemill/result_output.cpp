// The result table on standard output: in kv mode a header and one line of numbers, in file mode
// the input rows cut before their Debug column with the image file name and the pose appended.
#include <QDebug>
#include <string>

#include "posemill/csv_reader.h"
#include "posemill/image_file_name.h"
#include "posemill/input_struct.h"
#include "posemill/number_text.h"

namespace posemill {

namespace {

// 1 MiB of text (1,048,576 bytes), the size from which file mode hands its buffer on.
constexpr std::size_t kFlushSize = 1 << 20;

// The order must stay that of the P_ columns in the headers written by append. Roll goes out
// twice, negated first for P_Roll_CC.
void append_pose(std::string& line, const PosCal::Pose& pose) {
  append_fixed(line, pose.latitude, 16);
  line.push_back(',');
  append_fixed(line, pose.longitude, 16);
  for (const float value : {pose.abs_height, pose.rel_height, -pose.roll, pose.roll, pose.pitch, pose.yaw}) {
    line.push_back(',');
    append_fixed(line, value, 6);
  }
}

void write(std::FILE* out, std::string& buffer) {
  std::fwrite(buffer.data(), 1, buffer.size(), out);
  buffer.clear();
}

}  // namespace

// In file mode poses must hold one entry per data row, in row order; given_poses matters only
// there.
void inputStruct::append(std::FILE* out, const std::vector<PosCal::Pose>& poses, bool given_poses) const {
  qInfo("Start output");
  std::string buffer;
  if (mode != QLatin1String("file")) {
    buffer = "P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw\n";
    // Only the first pose is printed; with none, the header stands alone.
    if (!poses.empty()) {
      append_pose(buffer, poses.front());
      buffer.push_back('\n');
    }
    write(out, buffer);
    std::fflush(out);
    return;
  }

  qDebug() << "strData.rowCount: " << static_cast<qulonglong>(strData.rowCount());
  const int flight = flight_number(source);
  // With Debug at 0-based position 11 this keeps 10 cells, so the cell just before Debug is
  // dropped as well.
  const std::size_t kept = static_cast<std::size_t>(idx_debug - 1);
  // The size is tested after whole rows, so the buffer can pass the limit by part of a row; the
  // extra 4096 bytes spare it from growing then.
  buffer.reserve(kFlushSize + 4096);
  for (std::size_t r = 0; r < strData.rowCount(); ++r) {
    const CsvRow row = strData.row(r);
    for (std::size_t c = 0; c < kept; ++c) {
      append_csv_cell(buffer, row[c]);
      // Each kept cell brings its own comma, so the appended columns need no leading one, even
      // when no cell is kept.
      buffer.push_back(',');
    }
    if (r == 0) {
      buffer.append(given_poses ? "FileName,P_Roll_CC"
                                : "FileName,P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw");
    } else {
      // Row 0 is the header, so table row r belongs to item and pose r - 1.
      const item& it = items[r - 1];
      append_image_file_name(buffer, lens_letter(static_cast<std::uint8_t>(it.Camera)), flight, it.Group);
      buffer.push_back(',');
      const PosCal::Pose& pose = poses[r - 1];
      // Given poses came from the input's own columns, so just the negated roll is added, matching
      // the shorter header.
      if (given_poses) {
        append_fixed(buffer, -pose.roll, 6);
      } else {
        append_pose(buffer, pose);
      }
    }
    buffer.push_back('\n');
    if (buffer.size() >= kFlushSize) write(out, buffer);
  }
  write(out, buffer);
  std::fflush(out);
}

}  // namespace posemill
