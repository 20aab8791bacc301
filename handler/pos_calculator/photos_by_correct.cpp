/*
 * Copies the camera's model under one lock, then computes the rows over the flights under a second
 * and returns them as JSON.
 */
#include "handler/pos_calculator/photos_by_correct.h"

#include <mutex>
#include <shared_mutex>

#include "config/codec/codec.h"
#include "handler/camera_state/camera_state.h"

namespace norva::handler::pos_calculator {

Result<std::string> get_photos_by_correct(const CalculatorSetup& setup, const std::string& pos_path,
                                          const std::string& drone) {
  auto& state = camera_state::camera_state();
  std::optional<std::string> model;
  {
    // The inner scope releases this lock before the flights are locked; without info the model
    // stays empty.
    const std::shared_lock info(state.info_mutex);
    if (state.info) model = state.info->model;
  }
  const std::shared_lock flights(state.flights_mutex);
  auto rows = calc_pos_by_file(setup, model, pos_path, drone, state.flights);
  if (!rows.ok()) return Error{rows.error()};
  return codec::to_compact(*rows);
}

}  // namespace norva::handler::pos_calculator
