/*
 * Lists the fields of CopyProgress under their text names and instantiates its codec.
 */
#include "config/codec/record_definition.h"
#include "config/flights/copy_progress.h"

template <>
struct norva::codec::RecordInfo<norva::CopyProgress> {
  using R = norva::CopyProgress;
  static constexpr std::string_view name = "CopyProgress";
  // Only the two photo counts are left out when none.
  static constexpr auto fields = std::tuple{
      field<&R::progress_type>("progress_type"),   field<&R::copied_bytes>("copied_bytes"),
      field<&R::total_bytes>("total_bytes"),       field<&R::timestamp>("timestamp"),
      field<&R::progress_state>("progress_state"), field<&R::tab>("tab"),
      field<&R::copied_photos>("copied_photos").omitted_when_none().or_default(),
      field<&R::total_photos>("total_photos").omitted_when_none().or_default(),
  };
};
// The one definition behind the header's extern template; it stays below the field list, which
// must be declared before use.
template struct norva::codec::RecordCodec<norva::CopyProgress>;
