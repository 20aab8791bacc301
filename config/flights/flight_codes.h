// The integer codes of flight records and of copy progress.
#pragma once

#include <array>
#include <cstdint>

#include "config/codec/codes.h"

namespace norva {

// The list a flight (or a progress notice) belongs to.
enum class TabModuleType : std::uint8_t { Camera = 0, Local = 1 };

// The lens arrangement of the camera that took a flight.
enum class CameraMode : std::uint8_t { One = 1, Three = 2, Five = 3 };

// How far the copy that made a local flight got.
enum class CopyState : std::uint8_t { Running = 0, Interrupted = 1, Finished = 2 };

// The state of a flight's mosaic job.
enum class PuzzleState : std::uint8_t { None = 0, Running = 1, Interrupted = 2, Ended = 3, Failed = 4 };

// What a progress notice is about, and its stage.
enum class ProgressType : std::uint8_t { Copy = 0, Delete = 1 };
enum class ProgressState : std::uint8_t { Running = 0, Interrupted = 1, Finished = 2 };

}  // namespace norva

template <>
struct norva::codec::IntCodeInfo<norva::TabModuleType> {
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
};
template <>
struct norva::codec::IntCodeInfo<norva::CameraMode> {
  static constexpr std::array<std::uint8_t, 3> values{1, 2, 3};
};
template <>
struct norva::codec::IntCodeInfo<norva::CopyState> {
  static constexpr std::array<std::uint8_t, 3> values{0, 1, 2};
};
template <>
struct norva::codec::IntCodeInfo<norva::PuzzleState> {
  static constexpr std::array<std::uint8_t, 5> values{0, 1, 2, 3, 4};
};
template <>
struct norva::codec::IntCodeInfo<norva::ProgressType> {
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
};
template <>
struct norva::codec::IntCodeInfo<norva::ProgressState> {
  static constexpr std::array<std::uint8_t, 3> values{0, 1, 2};
};
