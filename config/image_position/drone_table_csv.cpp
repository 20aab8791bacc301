/*
 * Binds four column names to DroneTable members for the CSV record reader; cells are found by
 * header name, so the file's column order is free.
 */
#include <array>

#include "config/camera_model/camera_model_csv.h"
#include "config/image_position/drone_table.h"

namespace norva {
namespace {

constexpr auto kFields = std::to_array({
    csv::csv_field<&DroneTable::name>("Name"),
    csv::csv_field<&DroneTable::model>("Model"),
    csv::csv_field<&DroneTable::drone>("Drone"),
    csv::csv_field<&DroneTable::aircraft>("Aircraft"),
});

}  // namespace

csv::CsvRecordType<DroneTable> drone_table_csv() { return {"DroneTable", kFields}; }

}  // namespace norva
