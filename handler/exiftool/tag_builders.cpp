/*
 * Turns one position row, the camera's information and a clock into thirteen ExifTool arguments:
 * twelve EXIF lines and one XMP packet. build_tag_block drives it: positions and angles come
 * through chosen_values, the lens through lens_description, the three attribute runs are joined by
 * build_xmp_argument, and the texts are checked for line breaks before the EXIF text is split. A
 * builder that lacks what it needs returns an empty optional, which becomes an error. Attribute
 * values are escaped while a run is being built, so finished runs enter the packet as they are.
 */
#include "handler/exiftool/tag_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "handler/exiftool/argument_text.h"

namespace norva::handler::exiftool {
namespace {

// The position values after the choice between corrected and raw. They are all doubles filled by
// position in chosen_values, so both orders must change together; a mismatch would still compile
// and swap, say, pitch and roll.
struct Chosen {
  double lat, lon, abs_alt, rlt_alt, pitch, roll, yaw;
};

// Presence decides, not the number: a corrected 0 wins over a raw 5. With neither value the result
// is 0, so an absent latitude is written as 0 rather than left out.
double pick(const std::optional<double>& corrected, const std::optional<double>& raw) {
  return corrected ? *corrected : raw.value_or(0.0);
}

Chosen chosen_values(const FilterPos& row) {
  return {pick(row.p_lat, row.lat),     pick(row.p_lon, row.lon),     pick(row.p_abs_alt, row.abs_alt),
          pick(row.p_rlt_alt, row.rlt_alt), pick(row.p_pitch, row.pitch), pick(row.p_roll, row.roll),
          pick(row.p_yaw, row.yaw)};
}

// Touches only the bytes a to z. The bytes of multi-byte UTF-8 characters lie outside that range
// and pass through, whatever the locale.
std::string ascii_upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The last `count` characters of a UTF-8 text (all of it when shorter).
std::string last_characters(const std::string& text, std::size_t count) {
  // Walks back byte by byte. UTF-8 continuation bytes have the top bits 10, so only a byte that
  // starts a character lowers the count and the cut never splits one: the last 3 of "相机序列号" are
  // the nine bytes of "序列号".
  std::size_t start = text.size();
  while (start > 0 && count > 0) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) --count;
  }
  return text.substr(start);
}

// "PSDK N612", serial "SN0A17" and lens "x" give "PSDKN612_A17X"; without a serial number it is
// "PSDKN612_X". The result is unescaped: the XMP builders escape it afterwards, so the
// three-character cut cannot split an entity.
std::string model_text(const Norvainfo& info, const OpticalProperties& lens) {
  std::string out;
  for (const char c : info.model) {
    if (c != ' ') out += c;
  }
  out += '_';
  if (info.sn) out += last_characters(*info.sn, 3);
  out += ascii_upper(lens.name);
  return out;
}

// A time without a date is ignored, and a date without a time gets midnight. Both texts are passed
// on unchanged, so "2024.05.01" keeps its dots.
std::optional<std::string> row_date_time(const FilterPos& row) {
  if (!row.date) return std::nullopt;
  return *row.date + " " + row.time.value_or("00:00:00");
}

std::uint16_t focal_length_35mm(const OpticalProperties& lens, const CameraConfig& config) {
  const double product = lens.focal_length * config.focal_length35mm;
  // NaN needs its own test: it fails both comparisons and would reach the cast, which is undefined
  // for values outside the target's range. In range the fraction is cut, not rounded, so 8.8 * 4.5
  // = 39.6 gives 39; 7000 * 10 is capped at 65535.
  if (std::isnan(product) || product <= 0) return 0;
  if (product >= 65535.0) return 65535;
  return static_cast<std::uint16_t>(product);
}

// The row's date brings its time along, while the clock supplies only the day. Here k3 comes last,
// after p1 and p2, unlike in lens_data_line.
std::string dewarp_text(const FilterPos& row, const OpticalProperties& lens, const Clock& clock) {
  const std::string date = row.date ? *row_date_time(row) : local_text(clock(), "%Y-%m-%d");
  // The inner quotient is the width of one pixel, so fx is the focal length in pixels: 8.8 / (35.9
  // / 6001) is about 1471. It is written twice, for both axes.
  const double fx = lens.focal_length / (lens.sensor_size / lens.image_dimensions.width);
  // Offset from the image centre. The width is halved as an integer before the cast, so 6001 gives
  // 3000 and a principal point of 3010.5 becomes 10.5.
  const double cx = lens.principal_point.x - static_cast<double>(lens.image_dimensions.width / 2);
  const double cy = lens.principal_point.y - static_cast<double>(lens.image_dimensions.height / 2);
  const Distortion& d = lens.distortion;
  std::string out = date + ";";
  bool first = true;
  for (const double value : {fx, fx, cx, cy, d.k1, d.k2, d.p1, d.p2, d.k3}) {
    if (!first) out += ',';
    first = false;
    out += tag_number(value);
  }
  return out;
}

// The values have fixed places. The empty string after k3 holds one open, giving "0.003,,0.0004";
// adding or dropping a value shifts all that follow.
std::string lens_data_line(const OpticalProperties& lens, const Clock& clock) {
  const Distortion& d = lens.distortion;
  std::string out = "True";
  for (const std::string& value :
       {std::to_string(lens.id), lens.name, std::to_string(lens.image_dimensions.width),
        std::to_string(lens.image_dimensions.height), lens.camera_model_type, lens.camera_model_band,
        tag_number(lens.sensor_size), tag_number(lens.focal_length), tag_number(d.k1), tag_number(d.k2),
        tag_number(d.k3), std::string(), tag_number(d.p1), tag_number(d.p2), std::string(d.direct ? "true" : "false"),
        tag_number(lens.principal_point.x), tag_number(lens.principal_point.y), tag_number(lens.aspect_ratio),
        tag_number(lens.skew), local_text_with_nanoseconds(clock(), "%Y-%m-%d %H:%M:%S")}) {
    out += ',';
    out += value;
  }
  return out;
}

// Appends `piece` and the escaped value.
void attr(std::string& out, std::string_view piece, std::string_view value) {
  // The piece holds attribute names and quotes, so it must not be escaped. The value's closing
  // quote is left to the next piece, which is why most pieces begin with one.
  out += piece;
  out += xml_escaped(value);
}

// Writes a whole attribute with its closing quote, or nothing. The run must therefore be closed
// before the call, and the piece starts with a space instead of a quote.
void optional_attr(std::string& out, std::string_view piece, const std::optional<double>& value) {
  if (value) {
    attr(out, piece, tag_number(*value));
    out += '\'';
  }
}

}  // namespace

char lens_letter_of(std::uint32_t camera) {
  switch (camera) {
    case 1: return 'q';
    case 2: return 'y';
    case 4: return 'h';
    case 5: return 'z';
    default: return 'x';
  }
}

// The pointer leads into info.opts, so it holds only while info lives and that list is unchanged.
// It is null when no name matches; a name of more than one letter cannot match.
const OpticalProperties* lens_description(const FilterPos& row, const Norvainfo& info) {
  const std::string letter(1, lens_letter_of(row.camera));
  for (const OpticalProperties& lens : info.opts) {
    if (ascii_lower(lens.name) == letter) return &lens;
  }
  return nullptr;
}

// Each name carries its group: ExifTool then writes the one table it names instead of looking the
// name up in every table that has it (and warning about those that do not apply to the photo).
std::optional<std::string> build_exif_args(const FilterPos& row, const Norvainfo& info, const Clock& clock) {
  const Chosen v = chosen_values(row);
  if (!info.camera_config) return std::nullopt;
  const OpticalProperties* lens = lens_description(row, info);
  if (lens == nullptr) return std::nullopt;
  const auto row_when = row_date_time(row);
  std::string out = "-EXIF:Software=NORVA Data Manager\n-EXIF:Make=Quillden\n-EXIF:Model=" + model_text(info, *lens);
  // The clock's date is written with colons, the EXIF form; a row's own date goes in as stored.
  out += "\n-EXIF:DateTimeOriginal=" + (row_when ? *row_when : local_text(clock(), "%Y:%m:%d %H:%M:%S"));
  out += "\n-EXIF:FocalLength=" + tag_number(lens->focal_length);
  out += "\n-EXIF:FocalLengthIn35mmFormat=" + std::to_string(focal_length_35mm(*lens, *info.camera_config));
  // Letter and number come from the same chosen value, and the number keeps its sign: -0.5 gives S
  // and -0.5.
  out += std::string("\n-GPS:GPSLatitudeRef=") + (v.lat < 0 ? "S" : "N");
  out += "\n-GPS:GPSLatitude=" + tag_number(v.lat);
  out += std::string("\n-GPS:GPSLongitudeRef=") + (v.lon < 0 ? "W" : "E");
  out += "\n-GPS:GPSLongitude=" + tag_number(v.lon);
  // The numeric form: ExifTool reads a plain "1" here as its printed form and stores 0.
  out += std::string("\n-GPS:GPSAltitudeRef#=") + (v.abs_alt < 0 ? "1" : "0");
  out += "\n-GPS:GPSAltitude=" + tag_number(v.abs_alt);
  return out;
}

std::optional<std::string> build_drone_xmp_attrs(const FilterPos& row, const Norvainfo& info, const Clock& clock) {
  const Chosen v = chosen_values(row);
  const OpticalProperties* lens = lens_description(row, info);
  if (lens == nullptr) return std::nullopt;
  // Both packet dates use the clock even when the row has a date; a single reading keeps them
  // equal.
  const std::string now = local_text(clock(), "%Y-%m-%d %H:%M:%S");
  std::string out;
  attr(out, "tiff:Model='", model_text(info, *lens));
  attr(out, "' xmp:ModifyDate='", now);
  attr(out, "' xmp:CreateDate='", now);
  attr(out, "' dc:format='image/jpg' drone-dji:AbsoluteAltitude='", tag_number(v.abs_alt));
  attr(out, "' drone-dji:RelativeAltitude='", tag_number(v.rlt_alt));
  attr(out, "' drone-dji:GpsLatitude='", tag_number(v.lat));
  attr(out, "' drone-dji:GpsLongitude='", tag_number(v.lon));
  attr(out, "' drone-dji:GimbalRollDegree='", tag_number(v.roll));
  attr(out, "' drone-dji:GimbalYawDegree='", tag_number(v.yaw));
  attr(out, "' drone-dji:GimbalPitchDegree='", tag_number(v.pitch));
  attr(out, "' drone-dji:DewarpData='", dewarp_text(row, *lens, clock));
  // Closes DewarpData and then itself, so each optional attribute below can be left out without
  // breaking the quoting.
  out += "' drone-dji:DewarpFlag='0'";
  if (row.q) {
    attr(out, " drone-dji:RtkFlag='", std::to_string(*row.q));
    out += '\'';
  }
  optional_attr(out, " drone-dji:RtkStdLon='", row.std_lon);
  optional_attr(out, " drone-dji:RtkStdLat='", row.std_lat);
  optional_attr(out, " drone-dji:RtkStdHgt='", row.std_hgt);
  optional_attr(out, " drone-dji:FlightRollDegree='", row.x_roll);
  optional_attr(out, " drone-dji:FlightYawDegree='", row.x_yaw);
  optional_attr(out, " drone-dji:FlightPitchDegree='", row.x_pitch);
  return out;
}

std::optional<std::string> build_norva_xmp_attrs(const FilterPos& row, const Norvainfo& info, const Clock& clock) {
  const Chosen v = chosen_values(row);
  if (!info.camera_config) return std::nullopt;
  const OpticalProperties* lens = lens_description(row, info);
  if (lens == nullptr) return std::nullopt;
  // When this is empty, DateTime takes its own clock reading, separate from the one in
  // lens_data_line, so with a running clock the two can differ.
  const auto row_when = row_date_time(row);
  std::string out;
  attr(out, "norva:Toolkit='ExifTool' norva:SN='", info.sn.value_or(""));
  out += "' norva:SoftwareVersion='0";
  attr(out, "' norva:NorvaData='", lens_data_line(*lens, clock));
  attr(out, "' norva:PosGroup='", row.group_name);
  attr(out, "' norva:FocalLength35mm='", std::to_string(focal_length_35mm(*lens, *info.camera_config)));
  attr(out, "' norva:CameraInfo='", tag_number(info.camera_config->focal_length));
  attr(out, "' norva:Lat='", tag_number(v.lat));
  attr(out, "' norva:Lon='", tag_number(v.lon));
  attr(out, "' norva:AbsAlt='", tag_number(v.abs_alt));
  attr(out, "' norva:RltAlt='", tag_number(v.rlt_alt));
  attr(out, "' norva:Pitch='", tag_number(v.pitch));
  attr(out, "' norva:Roll='", tag_number(v.roll));
  attr(out, "' norva:Yaw='", tag_number(v.yaw));
  attr(out, "' norva:DateTime='",
       row_when ? *row_when : local_text_with_nanoseconds(clock(), "%Y-%m-%d %H:%M:%S"));
  out += '\'';
  if (row.q) {
    attr(out, " norva:RTK='", std::to_string(*row.q));
    out += '\'';
  }
  optional_attr(out, " norva:FlightRollDegree='", row.x_roll);
  optional_attr(out, " norva:FlightYawDegree='", row.x_yaw);
  optional_attr(out, " norva:FlightPitchDegree='", row.x_pitch);
  return out;
}

// The lens is optional here: without one the focal text comes from info, unpadded, and the
// distortion is empty.
std::optional<std::string> build_camera_xmp_attrs(const FilterPos& row, const Norvainfo& info) {
  if (!info.camera_config) return std::nullopt;
  const CameraConfig& config = *info.camera_config;
  const OpticalProperties* lens = lens_description(row, info);
  std::string focal;
  std::string distortion;
  if (lens != nullptr) {
    focal = tag_number(lens->focal_length);
    // Pads on the left to five characters: 35 gives "00035", 8.8 gives "008.8", 100.25 stays. The
    // test also keeps the unsigned subtraction from wrapping.
    if (focal.size() < 5) focal.insert(0, 5 - focal.size(), '0');
    const Distortion& d = lens->distortion;
    distortion = tag_number(d.k1) + "," + tag_number(d.k2) + "," + tag_number(d.p1) + "," + tag_number(d.p2) + "," +
                 tag_number(d.k3);
  } else {
    focal = info.focal.value_or("");
  }
  std::string out;
  attr(out, "Camera:ModelType='perspective' Camera:PrincipalPoint='",
       tag_number(config.sensor_width / 2) + "," + tag_number(config.sensor_height / 2));
  attr(out, "' Camera:PerspectiveFocalLength='", focal);
  attr(out, "' Camera:PerspectiveDistortion='", distortion);
  // The mean of the two values, an absent one counting as 0: 0.03 and nothing give 0.015.
  attr(out, "' Camera:GPSXYAccuracy='", tag_number((row.std_lat.value_or(0) + row.std_lon.value_or(0)) * 0.5));
  attr(out, "' Camera:GPSZAccuracy='", tag_number(row.std_hgt.value_or(0)));
  out += '\'';
  return out;
}

// The runs go in as they stand, since escaping them would destroy their quotes; each must hold
// escaped values and end with a closing quote. A prefix used in a run must be declared in this
// opening tag.
std::string build_xmp_argument(std::string_view drone, std::string_view norva, std::string_view camera,
                               std::string_view norva_namespace_uri) {
  std::string out =
      "-xmp=<x:xmpmeta xmlns:x='adobe:ns:meta/'> <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'> "
      "<rdf:Description rdf:about='DJI Meta Data' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
      "xmlns:exif='http://ns.adobe.com/exif/1.0/' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
      "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' xmlns:dc='http://purl.org/dc/elements/1.1/' "
      "xmlns:crs='http://ns.adobe.com/camera-raw-settings/1.0/' xmlns:drone-dji='http://www.dji.com/drone-dji/1.0/' "
      "xmlns:Camera='http://pix4d.com/camera/1.0/' xmlns:norva='";
  out += xml_escaped(norva_namespace_uri);
  out += "' tiff:Make='Quillden' ";
  out += drone;
  out += ' ';
  out += norva;
  out += ' ';
  out += camera;
  out += "> </rdf:Description> </rdf:RDF> </x:xmpmeta>";
  return out;
}

Result<std::vector<std::string>> build_tag_block(const FilterPos& row, const Norvainfo& info, const Clock& clock,
                                                 std::string_view norva_namespace_uri) {
  // This builder needs both the configuration and the lens, so a lack of either is reported as its
  // error before the others run.
  const auto exif = build_exif_args(row, info, clock);
  if (!exif) return Error{"handle_photo_exif error"};
  const auto drone = build_drone_xmp_attrs(row, info, clock);
  if (!drone) return Error{"handle_photo_xmp error"};
  const auto norva = build_norva_xmp_attrs(row, info, clock);
  const auto camera = build_camera_xmp_attrs(row, info);
  if (!norva || !camera) return Error{"handle_norva_xmp error"};
  const std::string xmp = build_xmp_argument(*drone, *norva, *camera, norva_namespace_uri);
  // Twelve lines, one argument each: a line break in a value would add arguments of its own.
  if (std::count(exif->begin(), exif->end(), '\n') != 11 || !is_one_line(xmp) ||
      exif->find_first_of(std::string_view("\r\0", 2)) != std::string::npos) {
    // The view in the test is given its length because a plain C string would end before the NUL.
    // A date of "2024:05:01\n-o\n/tmp" would raise the count from 11 to 13.
    return Error{"a tag value holds a line break or NUL"};
  }
  std::vector<std::string> lines;
  // Runs only after the check, so eleven line feeds give exactly twelve lines; the last has no
  // line feed and is taken to the end.
  for (std::size_t start = 0;;) {
    const std::size_t end = exif->find('\n', start);
    lines.push_back(exif->substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  lines.push_back(xmp);
  return lines;
}

}  // namespace norva::handler::exiftool
