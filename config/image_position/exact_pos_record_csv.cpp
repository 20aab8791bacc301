/*
 * Binds the calculator's eight column names to the record's members. Matching goes by header name,
 * so the order here need not follow the file's, and a column the output lacks leaves its optional
 * member empty.
 */
#include <array>

#include "config/image_position/exact_pos_record.h"

namespace norva {
namespace {

constexpr auto kFields = std::to_array({
    csv::csv_field<&ExactPosRecord::p_lat>("P_Lat"),
    csv::csv_field<&ExactPosRecord::p_lon>("P_Lon"),
    csv::csv_field<&ExactPosRecord::p_abs_alt>("P_AbsAlt"),
    csv::csv_field<&ExactPosRecord::p_rlt_alt>("P_RltAlt"),
    csv::csv_field<&ExactPosRecord::p_pitch>("P_Pitch"),
    csv::csv_field<&ExactPosRecord::p_roll>("P_Roll"),
    csv::csv_field<&ExactPosRecord::p_roll_cc>("P_Roll_CC"),
    csv::csv_field<&ExactPosRecord::p_yaw>("P_Yaw"),
});

}  // namespace

csv::CsvRecordType<ExactPosRecord> exact_pos_record_csv() { return {"ExactPosRecord", kFields}; }

}  // namespace norva
