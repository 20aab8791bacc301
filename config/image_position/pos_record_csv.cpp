/*
 * Ties each CSV column of a POS row to the record member it fills. The generic CSV reader gets
 * this table through `pos_record_csv`, looks up the header names of a file in it and converts each
 * cell to the type of its member. The table also shapes the failure texts: a column that is needed
 * but absent is reported under its header name.
 */
#include <array>

#include "config/image_position/pos_record.h"

namespace norva {
namespace {

// Names match with case, so a header `id` does not fill `Id`. The list has 37 entries, one fewer
// than the record has members: `unreadable` is no column, and nothing read through this table sets
// it.
constexpr auto kFields = std::to_array({
    csv::csv_field<&PosRecord::id>("Id"),
    csv::csv_field<&PosRecord::camera>("Camera"),
    csv::csv_field<&PosRecord::group>("Group"),
    csv::csv_field<&PosRecord::lat>("Lat"),
    csv::csv_field<&PosRecord::lon>("Lon"),
    csv::csv_field<&PosRecord::abs_alt>("AbsAlt"),
    csv::csv_field<&PosRecord::rlt_alt>("RltAlt"),
    csv::csv_field<&PosRecord::x_pitch>("X_Pitch"),
    csv::csv_field<&PosRecord::x_roll>("X_Roll"),
    csv::csv_field<&PosRecord::x_yaw>("X_Yaw"),
    csv::csv_field<&PosRecord::yaw>("Yaw"),
    csv::csv_field<&PosRecord::pitch>("Pitch"),
    csv::csv_field<&PosRecord::roll>("Roll"),
    csv::csv_field<&PosRecord::p_lat>("P_Lat"),
    csv::csv_field<&PosRecord::p_lon>("P_Lon"),
    csv::csv_field<&PosRecord::p_abs_alt>("P_AbsAlt"),
    csv::csv_field<&PosRecord::p_rlt_alt>("P_RltAlt"),
    csv::csv_field<&PosRecord::p_pitch>("P_Pitch"),
    csv::csv_field<&PosRecord::p_roll>("P_Roll"),
    csv::csv_field<&PosRecord::p_roll_cc>("P_Roll_CC"),
    csv::csv_field<&PosRecord::p_yaw>("P_Yaw"),
    csv::csv_field<&PosRecord::std_lat>("StdLat"),
    csv::csv_field<&PosRecord::std_lon>("StdLon"),
    csv::csv_field<&PosRecord::std_hgt>("StdHgt"),
    csv::csv_field<&PosRecord::q>("Q"),
    csv::csv_field<&PosRecord::date>("Date"),
    csv::csv_field<&PosRecord::time>("Time"),
    csv::csv_field<&PosRecord::cam_model>("CamModel"),
    csv::csv_field<&PosRecord::aircraft_type>("AircraftType"),
    csv::csv_field<&PosRecord::debug>("Debug"),
    csv::csv_field<&PosRecord::file_name>("FileName"),
    csv::csv_field<&PosRecord::path>("Path"),
    csv::csv_field<&PosRecord::directory>("Directory"),
    csv::csv_field<&PosRecord::photogroup_name>("PhotogroupName"),
    csv::csv_field<&PosRecord::includes>("Includes"),
    csv::csv_field<&PosRecord::filter>("Filter"),
    csv::csv_field<&PosRecord::temperature>("Temperature"),
});

}  // namespace

// The table has static storage, so the returned description may refer to it for as long as the
// program runs.
csv::CsvRecordType<PosRecord> pos_record_csv() { return {"PosRecord", kFields}; }

}  // namespace norva
