/*
 * Decides which record a JSON value holds by decoding it as one kind after another and keeping the
 * first success. Both readers and the free function share that chain and its single failure text,
 * so the reasons the separate kinds gave are dropped. Writing uses the held record's own codec.
 */
#include "config/xml_type/combined_structs.h"

#include <string>

namespace norva {

namespace {

constexpr std::string_view kNoVariant = "data did not match any variant of untagged enum CombinedStructs";

// Each attempt fills a fresh record, so fields read before a failure never reach `out`, which
// changes only on success.
template <class T>
bool try_kind(const codec::Json& value, CombinedStructs& out) {
  T record{};
  codec::Failure ignored;
  if (!codec::Codec<T>::read_value(value, record, ignored)) return false;
  out = std::move(record);
  return true;
}

// The chain stops at the first success, so a kind that accepts loosely hides those after it; put a
// stricter kind in front.
bool decode(const codec::Json& value, CombinedStructs& out) {
  return try_kind<OpticalProperties>(value, out) || try_kind<CameraModelDB>(value, out) ||
         try_kind<EquipmentInfo>(value, out) || try_kind<UserInformation>(value, out);
}

}  // namespace

// The bound must follow the last XmlType: 2 gives User, 3 fails.
Result<XmlType> xml_type_from_number(std::uint32_t number) {
  if (number > 2) return make_error("Invalid number for conversion");
  return static_cast<XmlType>(number);
}

Result<CombinedStructs> decode_combined_structs(const codec::Json& value) {
  CombinedStructs out;
  if (!decode(value, out)) return make_error(std::string(kNoVariant));
  return out;
}

}  // namespace norva

namespace norva::codec {

bool Codec<CombinedStructs>::read_value(const Json& v, CombinedStructs& out, Failure& f) {
  if (norva::decode(v, out)) return true;
  f.message = std::string(norva::kNoVariant);
  return false;
}

// The text is read once into a Json value, since several kinds may have to try the same input.
bool Codec<CombinedStructs>::read_text(TextReader& in, CombinedStructs& out) {
  Json value;
  if (!read_text_json(in, value)) return false;
  if (norva::decode(value, out)) return true;
  return in.fail_data(std::string(norva::kNoVariant));
}

void Codec<CombinedStructs>::write(Writer& w, const CombinedStructs& v) {
  std::visit([&](const auto& record) { Codec<std::remove_cvref_t<decltype(record)>>::write(w, record); }, v);
}

}  // namespace norva::codec
