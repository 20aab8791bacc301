/*
 * Reads and writes the planning parameters of a route, whose stored form does not say which kind
 * it is. Three field lists define the records, and the posing kind borrows the one for surface.
 * Reading tries the kinds one after another on a complete Json value and keeps the first that
 * accepts it; the text road therefore buffers its input into such a value first. The value is also
 * kept beside the result, so that a route can choose again once its own kind is known. Writing
 * emits just the record that is held.
 */
#include <set>
#include <string>

#include "config/codec/record_definition.h"
#include "config/wayline/wayline_config.h"

template <>
struct norva::codec::RecordInfo<norva::SurfaceLineConfig> {
  using R = norva::SurfaceLineConfig;
  static constexpr std::string_view name = "SurfaceLineConfig";
  // Acceptance rests on the seven members that are not optional: margin, speed, both overlap
  // rates, angle, height and groundResolution. Unknown keys are skipped, so any object with these
  // seven in valid form passes as surface, whatever else it carries.
  static constexpr auto fields = std::tuple{
      field<&R::focalLength>("focalLength"),
      field<&R::margin>("margin"),
      field<&R::speed>("speed"),
      field<&R::correctHight>("correctHight"),
      field<&R::surfaceSampling>("surfaceSampling"),
      field<&R::headingOverlapRate>("headingOverlapRate"),
      field<&R::lateralOverlapRate>("lateralOverlapRate"),
      field<&R::angle>("angle"),
      field<&R::height>("height"),
      field<&R::pixelSize>("pixelSize"),
      field<&R::groundResolution>("groundResolution"),
      field<&R::cameraSpacing>("cameraSpacing"),
      field<&R::lineSpacing>("lineSpacing"),
  };
};
template struct norva::codec::RecordCodec<norva::SurfaceLineConfig>;

template <>
struct norva::codec::RecordInfo<norva::SurroundLineConfig> {
  using R = norva::SurroundLineConfig;
  static constexpr std::string_view name = "SurroundLineConfig";
  // The required surroundOverlapRate, surroundSampling, radius and circleSpacing set this kind
  // apart. A plain surround object has no headingOverlapRate, so the surface attempt made before
  // it fails.
  static constexpr auto fields = std::tuple{
      field<&R::angle>("angle"),
      field<&R::radius>("radius"),
      field<&R::surface>("surface"),
      field<&R::focalLength>("focalLength"),
      field<&R::margin>("margin"),
      field<&R::speed>("speed"),
      field<&R::surroundOverlapRate>("surroundOverlapRate"),
      field<&R::surroundSampling>("surroundSampling"),
      field<&R::pitch>("pitch"),
      field<&R::height>("height"),
      field<&R::pixelSize>("pixelSize"),
      field<&R::groundResolution>("groundResolution"),
      field<&R::correctHight>("correctHight"),
      field<&R::surfaceSampling>("surfaceSampling"),
      field<&R::circleSpacing>("circleSpacing"),
  };
};
template struct norva::codec::RecordCodec<norva::SurroundLineConfig>;

template <>
struct norva::codec::RecordInfo<norva::VerticalLineConfig> {
  using R = norva::VerticalLineConfig;
  static constexpr std::string_view name = "VerticalLineConfig";
  // angle and height are not among these fields. Their absence is what normally makes the surface
  // attempt refuse a vertical object; with both added, surface accepts it first.
  static constexpr auto fields = std::tuple{
      field<&R::focalLength>("focalLength"),
      field<&R::margin>("margin"),
      field<&R::verticalMaxHeight>("verticalMaxHeight"),
      field<&R::verticalMinHeight>("verticalMinHeight"),
      field<&R::speed>("speed"),
      field<&R::headingOverlapRate>("headingOverlapRate"),
      field<&R::lateralOverlapRate>("lateralOverlapRate"),
      field<&R::direction>("direction"),
      field<&R::pitch>("pitch"),
      field<&R::pixelSize>("pixelSize"),
      field<&R::groundResolution>("groundResolution"),
      field<&R::cameraSpacing>("cameraSpacing"),
      field<&R::lineSpacing>("lineSpacing"),
      field<&R::flightMode>("flightMode"),
      field<&R::startAngle>("startAngle"),
      field<&R::endAngle>("endAngle"),
  };
};
template struct norva::codec::RecordCodec<norva::VerticalLineConfig>;

namespace norva {
namespace {

constexpr std::string_view kNoVariant = "data did not match any variant of untagged enum WayLineConfig";

// Decodes into a local record, so a refused attempt leaves out untouched for the next kind. The
// reason for the refusal is dropped, because callers report one common message when no kind fits.
template <class T>
bool try_kind(const codec::Json& value, WayLineConfig& out) {
  T config{};
  codec::Failure ignored;
  if (!codec::Codec<T>::read_value(value, config, ignored)) return false;
  out.config = std::move(config);
  return true;
}

// Turns the runtime kind into the record type to decode. A new kind needs a case here as well as a
// place in the variant, whose index is cast straight to Kind.
bool try_kind(WayLineConfig::Kind kind, const codec::Json& value, WayLineConfig& out) {
  switch (kind) {
    case WayLineConfig::Kind::surface: return try_kind<SurfaceLineConfig>(value, out);
    case WayLineConfig::Kind::surround: return try_kind<SurroundLineConfig>(value, out);
    case WayLineConfig::Kind::vertical: return try_kind<VerticalLineConfig>(value, out);
    case WayLineConfig::Kind::posing: return try_kind<PosingLineConfig>(value, out);
  }
  return false;
}

// Buffers one value of the text road. An object whose own keys repeat is marked, as every kind
// refuses a repeated key; nested values are kept as any-JSON values.
bool buffer_text_value(codec::TextReader& in, codec::Json& out, bool& repeated_key) {
  // Only an object can repeat a key. Everything else, such as the array form, goes through the
  // any-JSON codec and leaves repeated_key as it was.
  if (in.peek_after_whitespace() != '{') return codec::Codec<codec::Json>::read_text(in, out);
  if (!in.enter()) return false;
  in.advance();
  out = codec::Json::object();
  std::set<std::string, std::less<>> keys;
  bool ok = true;
  bool first = true;
  bool more = false;
  // The loop ends with ok true when no member is left and with ok false on a failure. Both ways
  // pass through leave and end_object, which receives ok.
  while ((ok = in.next_member(first, more)) && more) {
    std::string key;
    if (!(ok = in.read_string(key) && in.read_colon())) break;
    codec::Json member;
    if (!(ok = codec::Codec<codec::Json>::read_text(in, member))) break;
    // A repeated key is noted rather than failing at once, so the rest of the object is still
    // consumed and syntax errors in it still surface. The set is needed because the assignment
    // below overwrites the earlier member without a trace.
    if (!keys.insert(key).second) repeated_key = true;
    out[key] = std::move(member);
  }
  in.leave();
  return in.end_object(ok);
}

}  // namespace

std::optional<WayLineConfig> decode_wayline_config(const codec::Json& value,
                                                   const std::array<WayLineConfig::Kind, 4>& order) {
  WayLineConfig out;
  for (const WayLineConfig::Kind kind : order) {
    if (try_kind(kind, value, out)) return out;
  }
  return std::nullopt;
}

}  // namespace norva

namespace norva::codec {

bool Codec<WayLineConfig>::read_value(const Json& value, WayLineConfig& out, Failure& failure) {
  auto decoded = decode_wayline_config(value, kWayLineConfigOrder);
  if (!decoded) {
    failure.message = kNoVariant;
    return false;
  }
  out = std::move(*decoded);
  // Keeps a copy of the input, since the decoded record has already lost the keys its kind does
  // not know, and a second choice needs them.
  out.source = std::make_shared<const Json>(value);
  return true;
}

bool Codec<WayLineConfig>::read_text(TextReader& in, WayLineConfig& out) {
  auto value = std::make_shared<Json>();
  bool repeated_key = false;
  // A failure while buffering returns as it is; the no-variant message is only for input that was
  // read completely.
  if (!buffer_text_value(in, *value, repeated_key)) return false;
  auto decoded = repeated_key ? std::nullopt : decode_wayline_config(*value, kWayLineConfigOrder);
  if (!decoded) return in.fail_data_here(std::string(kNoVariant));
  out = std::move(*decoded);
  // The buffer is handed over without a copy, after its last use by the decoding above.
  out.source = std::move(value);
  return true;
}

void Codec<WayLineConfig>::write(Writer& writer, const WayLineConfig& value) {
  // The visitor gets the concrete record, so its codec writes it with no mark of the kind. The
  // kept source is not written.
  std::visit([&](const auto& config) { Codec<std::remove_cvref_t<decltype(config)>>::write(writer, config); },
             value.config);
}

}  // namespace norva::codec
