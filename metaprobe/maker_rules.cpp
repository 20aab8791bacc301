// The drone makers' tag rules: their XMP attributes, stored as text variables by the XMP reader,
// become the position, attitude, accuracy and calibration variables of the frame.
#include "metaprobe/maker_rules.h"

#include "metaprobe/exif_reader.h"
#include "metaprobe/var_store.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

namespace metaprobe {
namespace {

// Compared with the whole of rdf:about. Autel images are known by this attribute, while XAG and
// Parrot images are known by their EXIF Make.
constexpr const char* kAutelAbout = "Autel Robotics Meta Data";
constexpr const char* kDjiAbout = "DJI Meta Data";

// Text without a number gives 0 and an overflow gives infinity, unlike num(), whose values
// saturate at the largest finite double.
double standardToDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Reads of the rules: a text variable taken as a decimal number, or as a ratio.
double num(VarStore& store, const std::string& name) { return store.doubleValue(name, 0); }
// Reads the attribute as a string so that both sides of the slash survive; num() would stop at the
// slash and take "3/100" as 3.
double ratio(VarStore& store, const std::string& name) {
  return parseRatio(store.stringValue(name, ""));
}

// at() creates a missing variable and returns an existing one, so the rule's value wins over one
// stored earlier, such as an EXIF position.
void set(VarStore& store, const char* name, double value) { store.doubles().at(name) = value; }

// A roll near ±180 is turned over by half a turn.
void fold(double& value) {
  // 178.3 is 1.7 away from the half turn and becomes 358.3, and -179.9 becomes 0.1; 170 is exactly
  // 10 away and stays. The result is not brought back into ±180.
  if (std::fabs(180 - std::fabs(value)) < 10) value += 180;
}

// Sets the variable from the first of the text variables that exists; false when none does.
bool setFromFirstPresent(VarStore& store, const char* name,
                         std::initializer_list<const char*> sources) {
  // The order of the list is the order of preference.
  for (const char* source : sources) {
    // The check has to come before the read: doubleValue() would create a missing source as 0, and
    // that 0 would pass for a reading.
    if (store.hasText(source)) {
      set(store, name, num(store, source));
      return true;
    }
  }
  return false;
}

// Creates an empty Make when there is none. Callers keep the reference while other string
// variables are added, so the map must not move its entries.
const std::string& make(VarStore& store) { return store.strings().at("Make"); }
bool isXag(const std::string& maker) { return maker == "Xaircraft" || maker == "XAG"; }
bool isParrot(const std::string& maker) { return maker == "Parrot"; }

bool isAutel(VarStore& store) { return store.stringValue("rdf:about", "") == kAutelAbout; }

// The position of XAG and Parrot images.
void readCameraPosition(VarStore& store) {
  // Each coordinate is replaced on its own; one without an attribute keeps its earlier value or
  // stays absent.
  setFromFirstPresent(store, "Latitude", {"Camera:Latitude"});
  setFromFirstPresent(store, "Longitude", {"Camera:Longitude"});
  setFromFirstPresent(store, "Altitude", {"Camera:AbsoluteAltitude"});
}

// The DJI attitude: a pitch (already read), then yaw, folded roll and height above ground.
void readDjiAngles(VarStore& store, const char* yaw, const char* roll) {
  setFromFirstPresent(store, "CameraYaw", {yaw});
  // Without the condition, at() would create a CameraRoll of 0 for an image that gives no roll.
  if (setFromFirstPresent(store, "CameraRoll", {roll})) fold(store.doubles().at("CameraRoll"));
  setFromFirstPresent(store, "RelativeAltitude", {"drone-dji:RelativeAltitude"});
}

// The XAG and Parrot attitude and accuracies, from ratio texts.
void readCameraAttitude(VarStore& store, double yawShift) {
  // The pitch is shifted by a quarter turn: "1/2" becomes -89.5 and "0" becomes -90.
  if (store.hasText("Camera:Pitch")) set(store, "CameraPitch", ratio(store, "Camera:Pitch") - 90);
  if (store.hasText("Camera:Yaw")) set(store, "CameraYaw", ratio(store, "Camera:Yaw") + yawShift);
  // Unlike the DJI and Autel rolls this one is not folded, so 179 stays 179.
  if (store.hasText("Camera:Roll")) set(store, "CameraRoll", ratio(store, "Camera:Roll"));
  if (store.hasText("Camera:GPSXYAccuracy")) {
    const double horizontal = ratio(store, "Camera:GPSXYAccuracy");
    set(store, "LatitudeSigma", horizontal);
    set(store, "LongitudeSigma", horizontal);
  }
  if (store.hasText("Camera:GPSZAccuracy")) {
    set(store, "AltitudeSigma", ratio(store, "Camera:GPSZAccuracy"));
  }
}

void readAutelAttitude(VarStore& store, std::ostream& diagnostics) {
  // Autel angles are read as plain decimals, not ratios, but take the same shift of the pitch.
  if (store.hasText("Camera:Pitch")) set(store, "CameraPitch", num(store, "Camera:Pitch") - 90);
  setFromFirstPresent(store, "CameraYaw", {"Camera:Yaw"});
  if (setFromFirstPresent(store, "CameraRoll", {"Camera:Roll"})) {
    fold(store.doubles().at("CameraRoll"));
  }
  setFromFirstPresent(store, "RelativeAltitude", {"Camera:AboveGroundAltitude"});
  auto& numbers = store.doubles();
  // at() creates each of the four that is missing as 0, so this output also changes the store: an
  // Autel image without a roll ends up with CameraRoll 0.
  diagnostics << "Autel Robotics Meta Data (PYRH) : " << numbers.at("CameraPitch") << " "
              << numbers.at("CameraYaw") << " " << numbers.at("CameraRoll") << " "
              << numbers.at("RelativeAltitude") << '\n';
}

void readAutelSigmas(VarStore& store, std::ostream& diagnostics) {
  diagnostics << "Autel Robotics Meta Data: -----  " << '\n';
  if (store.hasText("Camera:GPSXYAccuracy")) {
    const double horizontal = num(store, "Camera:GPSXYAccuracy");
    set(store, "LongitudeSigma", horizontal);
    set(store, "LatitudeSigma", horizontal);
  }
  setFromFirstPresent(store, "AltitudeSigma", {"Camera:GPSZAccuracy"});
  auto& numbers = store.doubles();
  // As with the attitude, printing leaves a missing accuracy in the store as 0.
  diagnostics << "Autel Robotics Meta Data: -----  " << numbers.at("LongitudeSigma") << ", "
              << numbers.at("LatitudeSigma") << ", " << numbers.at("AltitudeSigma") << '\n';
}

}  // namespace

void parseDewarpData(std::vector<double>& list, std::string_view text) {
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return;
  // Later semicolons belong to the pieces: in "a;b;1" the only piece is "b;1", which does not
  // start with a number and adds nothing.
  std::string_view rest = text.substr(semicolon + 1);
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string piece(rest.substr(0, comma));
    const char* start = piece.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // drop a good piece.
    errno = 0;
    const double value = std::strtod(start, &end);
    // A skipped piece leaves no gap: "2022;1,abc,3" appends 1 and 3, so the numbers after it move
    // up one place.
    if (end != start && errno != ERANGE) list.push_back(value);
    if (comma == std::string_view::npos) return;
    rest = rest.substr(comma + 1);
  }
}

double parseRatio(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return standardToDouble(std::string(text));
  // Division follows floating-point rules: "1/0" gives infinity and "0/0" gives NaN. In "1/2/4"
  // the second part is "2/4", read as 2, so the result is 0.5.
  return standardToDouble(std::string(text.substr(0, slash))) /
         standardToDouble(std::string(text.substr(slash + 1)));
}

// Builds the name from model, focal length with one decimal and image size: "cam a", 8.8, 5472 and
// 3648 give CAM_A_8.8_5472X3648.
void EXIF::deriveCameraName(VarStore& store) {
  std::ostringstream name;
  // When there is no Model, this read stores its fallback, so the later read of Model also returns
  // "Model" and CameraModel gets that text.
  name << store.stringValue("Model", "Model") << '_' << std::fixed << std::setprecision(1)
       << store.doubleValue("FocalLength", 0) << '_' << store.intValue("ImageWidth", 0) << 'x'
       << store.intValue("ImageHeight", 0);
  std::string cameraName = name.str();
  for (char& c : cameraName) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == ' ') c = '_';
  }
  const std::string lensModel = store.stringValue("LensInfo.Model", "");
  const std::string cameraModel = store.stringValue("Model", "");
  const double focal = store.doubleValue("FocalLength", 0);
  store.strings().at("LensModel") = lensModel;
  store.strings().at("CameraModel") = cameraModel;
  store.strings().at("CameraName") = cameraName;
  store.doubles().at("focalLength") = focal;
}

// A drone-dji latitude settles the source whatever the Make is; the Camera attributes are then not
// looked at, even if the longitude or altitude is missing.
void EXIF::readMakerPosition(VarStore& store) {
  if (store.hasText("drone-dji:Latitude") || store.hasText("drone-dji:GpsLatitude")) {
    setFromFirstPresent(store, "Latitude", {"drone-dji:Latitude", "drone-dji:GpsLatitude"});
    // Both spellings, GpsLongtitude and GpsLongitude, are looked up as attribute names, so neither
    // can be dropped or merged.
    setFromFirstPresent(store, "Longitude",
                        {"drone-dji:Longitude", "drone-dji:GpsLongtitude", "drone-dji:GpsLongitude"});
    setFromFirstPresent(store, "Altitude", {"drone-dji:AbsoluteAltitude"});
    return;
  }
  const std::string& maker = make(store);
  if (isXag(maker) || isParrot(maker)) readCameraPosition(store);
}

// The first source found wins: gimbal angles, then flight angles, then the maker's own attributes.
// The pitch attribute alone decides, so yaw or roll without it does not select a DJI branch.
void EXIF::readMakerAttitude(VarStore& store) {
  if (store.hasText("drone-dji:GimbalPitchDegree")) {
    set(store, "CameraPitch", num(store, "drone-dji:GimbalPitchDegree"));
    readDjiAngles(store, "drone-dji:GimbalYawDegree", "drone-dji:GimbalRollDegree");
    return;
  }
  // Flight pitch is shifted where gimbal pitch is taken as it stands: 2.5 becomes -87.5.
  if (store.hasText("drone-dji:FlightPitchDegree")) {
    set(store, "CameraPitch", num(store, "drone-dji:FlightPitchDegree") - 90);
    readDjiAngles(store, "drone-dji:FlightYawDegree", "drone-dji:FlightRollDegree");
    return;
  }
  const std::string& maker = make(store);
  if (isXag(maker)) {
    readCameraAttitude(store, 0);
  } else if (isParrot(maker)) {
    readCameraAttitude(store, 90);
  } else if (isAutel(store)) {
    readAutelAttitude(store, diagnostics_);
  }
}

void EXIF::readMakerSigmas(VarStore& store) {
  // The longitude deviation is the key to the DJI branch; the other two are optional and stay
  // untouched when absent.
  if (store.hasText("drone-dji:RtkStdLon")) {
    set(store, "LongitudeSigma", num(store, "drone-dji:RtkStdLon"));
    setFromFirstPresent(store, "LatitudeSigma", {"drone-dji:RtkStdLat"});
    setFromFirstPresent(store, "AltitudeSigma", {"drone-dji:RtkStdHgt"});
    return;
  }
  const std::string& maker = make(store);
  // The accuracies of these two makers are read by readCameraAttitude(), so nothing is left to do
  // here.
  if (isXag(maker) || isParrot(maker)) return;
  if (store.hasText("rdf:about") && isAutel(store)) readAutelSigmas(store, diagnostics_);
}

void EXIF::readMakerCalibration(VarStore& store) {
  const std::string& maker = make(store);
  // Make must match exactly, so "dji" or "DJI " does not count by itself, but the DJI rdf:about
  // text admits any Make.
  const bool djiLike = maker == "DJI" || maker == "Hasselblad" ||
                       store.stringValue("rdf:about", "") == kDjiAbout || maker == "Quillden";
  if (djiLike && store.hasText("drone-dji:DewarpData")) {
    store.strings().at("DewarpData") = store.stringValue("drone-dji:DewarpData", "");
  }
  if (isXag(maker)) {
    setFromFirstPresent(store, "cx", {"Camera:CalibratedOpticalCenterX"});
    setFromFirstPresent(store, "cy", {"Camera:CalibratedOpticalCenterY"});
    // Runs after the DJI step, so for an XAG image the Camera text replaces one taken there.
    if (store.hasText("Camera:DewarpData")) {
      store.strings().at("DewarpData") = store.stringValue("Camera:DewarpData", "");
    }
  } else if (isParrot(maker) && store.hasText("Camera:DewarpData")) {
    store.strings().at("DewarpData") = store.stringValue("Camera:DewarpData", "");
  }
}

}  // namespace metaprobe
