// The position calculator client: runs posemill as a child process, in key/value mode once per
// photo row (several at once) or in file mode once for a whole camera POS file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/camera_model/camera_model.h"
#include "config/image_position/pos_record.h"
#include "config/position_row/filter_pos.h"
#include "config/result.h"

namespace norva::handler::pos_calculator {

struct CalculatorSetup {
  std::filesystem::path program;      // absolute path of posemill
  std::filesystem::path working_dir;  // where posemill writes its log.txt
};

// posemill beside the offset table start-up reads (<resources>/posemill), working in <data>/logs.
CalculatorSetup calculator_setup(const std::filesystem::path& resources_dir, const std::filesystem::path& data_dir);

// How many calculators pos_to_kv runs at once: the processors, at most 8.
std::size_t default_calculator_count();

// The rows in the same order, each with the computed pose of its photo where the calculator
// answered; a row whose calculator could not start, died or printed no answer is unchanged. No
// process is started for no rows. Every child is reaped before the call returns.
std::vector<FilterPos> pos_to_kv(const CalculatorSetup& setup, CameraModel model, const std::string& drone,
                                 std::vector<FilterPos> rows, std::size_t parallel = default_calculator_count());

// posemill's file-mode rows of the POS file at `pos_path`, each given the photo fields of the
// camera's row with the same id and group in `camera_flights[pos_path]`. Empty without camera
// model text, for a model text that is no camera model (logged) and for a path the camera flights
// do not hold. Fails when the calculator cannot be started or its output cannot be read.
Result<std::vector<PosRecord>> calc_pos_by_file(const CalculatorSetup& setup,
                                                const std::optional<std::string>& camera_model_text,
                                                const std::string& pos_path, const std::string& drone,
                                                const std::map<std::string, std::vector<PosRecord>>& camera_flights);

}  // namespace norva::handler::pos_calculator
