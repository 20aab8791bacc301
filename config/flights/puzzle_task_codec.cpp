/*
 * Binds the PuzzleTask members to JSON keys of the same spelling and instantiates the codec here,
 * because the header's extern declaration leaves its users to link against this one.
 */
#include "config/codec/record_definition.h"
#include "config/flights/puzzle_task.h"

template <>
struct norva::codec::RecordInfo<norva::PuzzleTask> {
  using R = norva::PuzzleTask;
  static constexpr std::string_view name = "PuzzleTask";
  static constexpr auto fields = std::tuple{
      field<&R::show>("show"),         field<&R::previewPath>("previewPath"),
      field<&R::state>("state"),       field<&R::progress>("progress"),
      field<&R::mappingTask>("mappingTask"),
  };
};
template struct norva::codec::RecordCodec<norva::PuzzleTask>;
