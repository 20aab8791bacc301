// get_photos_by_correct: the camera's rows of one POS file with the poses posemill computes for it.
#pragma once

#include <string>

#include "config/result.h"
#include "handler/pos_calculator/calculator.h"

namespace norva::handler::pos_calculator {

// Holds the read side of the camera's flights for the whole calculation. Blocking: run it on the
// blocking pool. The rows as compact JSON, or the calculator's start or read failure.
Result<std::string> get_photos_by_correct(const CalculatorSetup& setup, const std::string& pos_path,
                                          const std::string& drone);

}  // namespace norva::handler::pos_calculator
