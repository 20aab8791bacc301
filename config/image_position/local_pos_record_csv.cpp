/*
 * Binds the TransformedPOS column names to LocalPosRecord members for the CSV record reader. These
 * names are the same as the reading keys of the record's JSON codec, so renaming a column means
 * changing both lists.
 */
#include <array>

#include "config/image_position/local_pos_record.h"

namespace norva {
namespace {

// The member's type decides how a cell is read: camera goes through the lens number check, while
// yaw, pitch and roll stay text. file_name is the one member that is not optional, so its "Name"
// column cannot be left out.
constexpr auto kFields = std::to_array({
    csv::csv_field<&LocalPosRecord::camera>("Camera"),
    csv::csv_field<&LocalPosRecord::group>("Group"),
    csv::csv_field<&LocalPosRecord::lat>("Latitude"),
    csv::csv_field<&LocalPosRecord::lon>("Longitude"),
    csv::csv_field<&LocalPosRecord::abs_alt>("AbsAlt"),
    csv::csv_field<&LocalPosRecord::rlt_alt>("RltAlt"),
    csv::csv_field<&LocalPosRecord::yaw>("Yaw"),
    csv::csv_field<&LocalPosRecord::pitch>("Pitch"),
    csv::csv_field<&LocalPosRecord::roll>("Roll"),
    csv::csv_field<&LocalPosRecord::q>("Q"),
    csv::csv_field<&LocalPosRecord::date>("Date"),
    csv::csv_field<&LocalPosRecord::time>("Time"),
    csv::csv_field<&LocalPosRecord::cam_model>("CamModel"),
    csv::csv_field<&LocalPosRecord::file_name>("Name"),
    csv::csv_field<&LocalPosRecord::path>("Path"),
    csv::csv_field<&LocalPosRecord::directory>("Directory"),
    csv::csv_field<&LocalPosRecord::photogroup_name>("PhotogroupName"),
    csv::csv_field<&LocalPosRecord::includes>("Includes"),
    csv::csv_field<&LocalPosRecord::filter>("Filter"),
});

}  // namespace

csv::CsvRecordType<LocalPosRecord> local_pos_record_csv() { return {"LocalPosRecord", kFields}; }

}  // namespace norva
