// The EXIF segment: TIFF header, first image directory, Exif sub-directory and GPS directory, each
// entry stored under the variable name its tag maps to.
#include "metaprobe/exif_reader.h"
#include "metaprobe/ifd_entry.h"
#include "metaprobe/var_store.h"

#include <cstdio>
#include <cstring>

namespace metaprobe {
namespace {

constexpr std::uint8_t kExifSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
// Read in the byte order just chosen, so it also confirms that choice: the bytes 2A 00 give 42
// after "II" but 10752 after "MM".
constexpr std::uint16_t kTiffMagic = 42;

// Whether a directory of `count` entries at `offset` (count, entries and next-directory link) fits.
bool directoryFits(std::uint64_t offset, std::uint16_t count, std::size_t length) {
  // Two bytes of count, 12 per entry and 4 for the link: 3 entries at offset 14 need 14 + 6 + 36 =
  // 56 bytes. The 64-bit arithmetic keeps a large 32-bit offset from wrapping past the check.
  return offset + 6 + 12 * std::uint64_t{count} <= length;
}

// The write modes of the tag tables.

// Written only when the entry has an accepted type.
void shortIfMatching(const IfdEntry& entry, VarStore& store, const char* name) {
  std::int32_t value = 0;
  if (entry.fetchShort(value)) store.ints().at(name) = value;
}

void longOrShortIfMatching(const IfdEntry& entry, VarStore& store, const char* name) {
  std::int32_t value = 0;
  // The long is tried first and the short is the fallback; if neither can be read, the store is
  // not touched.
  if (entry.fetchLong(value) || entry.fetchShort(value)) store.ints().at(name) = value;
}

void rationalIfMatching(const IfdEntry& entry, VarStore& store, const char* name) {
  double value = 0;
  if (entry.fetchRational(value)) store.doubles().at(name) = value;
}

void byteIfMatching(const IfdEntry& entry, VarStore& store, const char* name) {
  std::int32_t value = 0;
  if (entry.fetchByte(value)) store.ints().at(name) = value;
}

// The entry is created first, so it exists even when the type does not match.
void rationalCreated(const IfdEntry& entry, VarStore& store, const char* name) {
  // The slot is taken before the read, unlike in rationalIfMatching, so a later test for the
  // name's presence does not prove that a value was read.
  double& slot = store.doubles().at(name);
  double value = 0;
  if (entry.fetchRational(value)) slot = value;
}

void stringCreated(const IfdEntry& entry, VarStore& store, const char* name) {
  std::string& slot = store.strings().at(name);
  std::string value;
  if (entry.fetchString(value)) slot = std::move(value);
}

// Seeded through the store's lookup (string, text or environment variable), then replaced.
void stringLookedUp(const IfdEntry& entry, VarStore& store, const char* name) {
  std::string& slot = store.stringValue(name, "");
  std::string value;
  if (entry.fetchString(value)) slot = std::move(value);
}

// Always written: the value read, or 0.
void longOrShortAlways(const IfdEntry& entry, VarStore& store, const char* name) {
  std::int32_t value = 0;
  // Resetting to 0 makes the result independent of whatever the failed fetches left in `value`.
  if (!entry.fetchLong(value) && !entry.fetchShort(value)) value = 0;
  store.ints().at(name) = value;
}

void rationalOrShortAlways(const IfdEntry& entry, VarStore& store, const char* name) {
  double value = 0;
  if (!entry.fetchRational(value)) {
    std::int32_t shortValue = 0;
    // An entry that is neither a rational nor a short stores 0, replacing a value stored earlier
    // under the same name.
    value = entry.fetchShort(shortValue) ? shortValue : 0;
  }
  store.doubles().at(name) = value;
}

// Fills two variables of one name, a number and a string. Both are created whatever the entry's
// type, and each is assigned only when the entry can be read in its form.
void focalLength(const IfdEntry& entry, VarStore& store) {
  double& number = store.doubles().at("FocalLength");
  std::string& text = store.strings().at("FocalLength");
  double value = 0;
  if (entry.fetchRational(value)) number = value;
  std::string textValue;
  if (entry.fetchString(textValue)) text = std::move(textValue);
}

// Lens specification: each item is stored only when the one before it could be read.
void lensSpecification(const IfdEntry& entry, VarStore& store) {
  static const char* const names[] = {"FocalLengthMin", "FocalLengthMax", "FStopMin", "FStopMax"};
  for (std::uint32_t i = 0; i < 4; ++i) {
    // Taking the slot before the read means the item that stops the loop is still created. If the
    // third rational is unreadable, both focal lengths are stored, FStopMin exists without a value
    // from the entry, and FStopMax is not touched.
    double& slot = store.doubles().at(names[i]);
    double value = 0;
    if (!entry.fetchRationalAt(i, value)) return;
    slot = value;
  }
}

// Degrees, minutes and seconds of a GPS coordinate: three rationals, each stored when readable.
void gpsTriple(const IfdEntry& entry, VarStore& store, const char* prefix) {
  if (entry.count() != 3) return;
  static const char* const parts[] = {".degrees", ".minutes", ".seconds"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    double value = 0;
    // Here the name is created only after a successful read. An unreadable part is passed over and
    // its name is not added, which is how composeGpsFromComponents can tell that the coordinate is
    // incomplete.
    if (entry.fetchRationalAt(i, value)) store.doubles().at(std::string(prefix) + parts[i]) = value;
  }
}

void gpsTimeStamp(const IfdEntry& entry, VarStore& store) {
  if (entry.count() != 3) return;
  double h = 0, m = 0, s = 0;
  // All three parts must be readable, since a partial time is not stored.
  if (!entry.fetchRationalAt(0, h) || !entry.fetchRationalAt(1, m) ||
      !entry.fetchRationalAt(2, s)) {
    return;
  }
  char text[96];
  // 10/1, 5/1 and 30/1 become "10 5 30", without zero padding. %g writes at most 13 characters for
  // a finite double, so three of them and two spaces fit easily.
  std::snprintf(text, sizeof text, "%g %g %g", h, m, s);
  store.strings().at("GPSTimeStamp") = text;
}

// Maps tags of the first directory to variables and ignores unknown tags. The helper picked for a
// tag decides what a wrongly typed entry does: leave the store alone, create the name, or write 0.
// Swapping helpers therefore changes which names exist afterwards.
void readFirstDirectoryEntry(const IfdEntry& entry, VarStore& store) {
  switch (entry.tag()) {
    case 0x0102: shortIfMatching(entry, store, "BitsPerSample"); break;
    case 0x010E: stringLookedUp(entry, store, "ImageDescription"); break;
    case 0x010F: stringLookedUp(entry, store, "Make"); break;
    case 0x0110: stringLookedUp(entry, store, "Model"); break;
    case 0x0112: {
      std::int32_t value = 0;
      // Passes the value as the default of the store's lookup instead of assigning through at(),
      // as the other short fields do.
      if (entry.fetchShort(value)) store.intValue("Orientation", value);
      break;
    }
    case 0x011A: rationalIfMatching(entry, store, "XResolution"); break;
    case 0x011B: rationalIfMatching(entry, store, "YResolution"); break;
    case 0x0128: shortIfMatching(entry, store, "ResolutionUnit"); break;
    case 0x0131: stringLookedUp(entry, store, "Software"); break;
    case 0x0132: stringLookedUp(entry, store, "DateTime"); break;
    case 0x1001: longOrShortIfMatching(entry, store, "RelatedImageWidth"); break;
    case 0x1002: longOrShortIfMatching(entry, store, "RelatedImageHeight"); break;
    case 0x8298: stringLookedUp(entry, store, "Copyright"); break;
    // This tag and 0xA434 are also handled in the Exif sub-directory, which is walked later, so a
    // value written there replaces this one.
    case 0xA405: rationalOrShortAlways(entry, store, "FocalLengthIn35mm"); break;
    case 0xA434: stringCreated(entry, store, "LensInfo.Model"); break;
    default: break;
  }
}

// Same scheme for the Exif sub-directory. Rationals are stored as read: ShutterSpeedValue and
// ApertureValue, for instance, stay in the logarithmic APEX units of the EXIF standard.
void readExifDirectoryEntry(const IfdEntry& entry, VarStore& store) {
  switch (entry.tag()) {
    case 0x829A: rationalCreated(entry, store, "ExposureTime"); break;
    case 0x829D: rationalCreated(entry, store, "FNumber"); break;
    case 0x8827: shortIfMatching(entry, store, "ISOSpeedRatings"); break;
    case 0x9003: stringCreated(entry, store, "DateTimeOriginal"); break;
    case 0x9004: stringCreated(entry, store, "DateTimeDigitized"); break;
    case 0x9201: rationalCreated(entry, store, "ShutterSpeedValue"); break;
    case 0x9202: rationalCreated(entry, store, "ApertureValue"); break;
    case 0x9203: rationalCreated(entry, store, "BrightnessValue"); break;
    case 0x9204: rationalCreated(entry, store, "ExposureBiasValue"); break;
    case 0x9206: rationalCreated(entry, store, "SubjectDistance"); break;
    case 0x9207: shortIfMatching(entry, store, "MeteringMode"); break;
    case 0x9209: shortIfMatching(entry, store, "Flash"); break;
    case 0x920A: focalLength(entry, store); break;
    case 0x9291: stringCreated(entry, store, "SubSecTimeOriginal"); break;
    // Once this tag is present, ImageWidth is written, with 0 standing for an unreadable size;
    // ImageHeight works the same way.
    case 0xA002: longOrShortAlways(entry, store, "ImageWidth"); break;
    case 0xA003: longOrShortAlways(entry, store, "ImageHeight"); break;
    case 0xA20E: rationalCreated(entry, store, "FocalPlaneXResolution"); break;
    case 0xA20F: rationalCreated(entry, store, "FocalPlaneYResolution"); break;
    case 0xA210: shortIfMatching(entry, store, "FocalPlaneResolutionUnit"); break;
    case 0xA405: rationalOrShortAlways(entry, store, "FocalLengthIn35mm"); break;
    case 0xA432: lensSpecification(entry, store); break;
    case 0xA433: stringCreated(entry, store, "LensInfo.Make"); break;
    case 0xA434: stringCreated(entry, store, "LensInfo.Model"); break;
    default: break;
  }
}

// GPS tags are small numbers with a meaning of their own in this directory, hence the separate
// switch. The LatComponents, LonComponents, Altitude and AltitudeRef names written here are the
// input of composeGpsFromComponents and must match the names used there.
void readGpsDirectoryEntry(const IfdEntry& entry, VarStore& store) {
  switch (entry.tag()) {
    // The reference letter is stored as its character code, so it can later be compared with 'S'
    // (83) or 'W' (87).
    case 1: byteIfMatching(entry, store, "LatComponents.direction"); break;
    case 2: gpsTriple(entry, store, "LatComponents"); break;
    case 3: byteIfMatching(entry, store, "LonComponents.direction"); break;
    case 4: gpsTriple(entry, store, "LonComponents"); break;
    case 5: byteIfMatching(entry, store, "AltitudeRef"); break;
    case 6: rationalCreated(entry, store, "Altitude"); break;
    case 7: gpsTimeStamp(entry, store); break;
    case 11: rationalCreated(entry, store, "GPSDOP"); break;
    case 16: stringCreated(entry, store, "GPSImgDirectionRef"); break;
    case 18: stringCreated(entry, store, "GPSMapDatum"); break;
    case 29: stringCreated(entry, store, "GPSDateStamp"); break;
    case 30: shortIfMatching(entry, store, "GPSDifferential"); break;
    default: break;
  }
}

// Hands each of `count` entries to `readEntry` in file order. The caller must have checked the
// directory with directoryFits first; that check also makes the narrowing of `offset` harmless.
template <typename ReadEntry>
void walkDirectory(const std::uint8_t* s, std::size_t n, bool littleEndian, std::uint64_t offset,
                   std::uint16_t count, VarStore& store, ReadEntry readEntry) {
  IfdEntry entry(s, n, littleEndian, static_cast<std::size_t>(offset));
  for (std::uint16_t i = 0; i < count; ++i) {
    // Advancing comes before reading, because the new IfdEntry starts out ahead of the first
    // entry.
    entry.next();
    readEntry(entry, store);
  }
}

}  // namespace

// Returns kNoExif for a foreign signature, which scanSegments takes as the cue to try the segment
// as XMP. Values go into the store during the walks, so a later kCorruptStructure leaves those
// already read in place.
unsigned EXIF::parseExifSegment(const std::uint8_t* s, std::size_t n, VarStore& store) {
  if (s == nullptr || n < 6 || std::memcmp(s, kExifSignature, 6) != 0) return kNoExif;
  // The header must be complete before it is read: the fields below reach up to byte 13 of the
  // segment.
  if (kTiffBase + 8 > n) return kCorruptStructure;

  if (s[6] == 'I' && s[7] == 'I') {
    littleEndian_ = 1;
  } else if (s[6] == 'M' && s[7] == 'M') {
    littleEndian_ = 0;
  } else {
    return kBadByteOrder;
  }
  const bool le = littleEndian();
  if (readU16(s + 8, le) != kTiffMagic) return kCorruptStructure;

  // The link in the header counts from the TIFF header, so kTiffBase turns it into an offset
  // within the segment.
  const std::uint64_t first = kTiffBase + std::uint64_t{readU32(s + 10, le)};
  if (first >= n || first + 2 > n) return kCorruptStructure;
  const std::uint16_t firstCount = readU16(s + first, le);
  if (!directoryFits(first, firstCount, n)) return kCorruptStructure;

  // Absent sub-directories point at the end of the segment.
  std::uint64_t exifOffset = n;
  std::uint64_t gpsOffset = n;
  walkDirectory(s, n, le, first, firstCount, store,
                [&](const IfdEntry& entry, VarStore& values) {
                  // Tags 0x8769 and 0x8825 point to the Exif and GPS directories. The offsets are
                  // only noted here and followed after this walk; if a tag is repeated, the last
                  // one counts.
                  if (entry.tag() == 0x8769) exifOffset = entry.valueOffset();
                  if (entry.tag() == 0x8825) gpsOffset = entry.valueOffset();
                  readFirstDirectoryEntry(entry, values);
                });

  // With the initial value n this test fails, so an absent directory needs no flag. An offset too
  // near the end counts as absent too: with n = 100, offset 97 is skipped, while 96 passes and is
  // then refused by directoryFits.
  if (exifOffset + 4 <= n) {
    const std::uint16_t count = readU16(s + exifOffset, le);
    if (!directoryFits(exifOffset, count, n)) return kCorruptStructure;
    walkDirectory(s, n, le, exifOffset, count, store, readExifDirectoryEntry);
  }

  // Without a GPS directory the segment is still a success, and no coordinates are composed.
  if (gpsOffset + 4 > n) return kExifOk;
  const std::uint16_t gpsCount = readU16(s + gpsOffset, le);
  if (!directoryFits(gpsOffset, gpsCount, n)) return kCorruptStructure;
  walkDirectory(s, n, le, gpsOffset, gpsCount, store, readGpsDirectoryEntry);
  composeGpsFromComponents(store);
  return kExifOk;
}

void EXIF::composeGpsFromComponents(VarStore& store) {
  auto& numbers = store.doubles();
  static const char* const required[] = {
      "LatComponents.degrees", "LatComponents.minutes", "LatComponents.seconds",
      "LonComponents.degrees", "LonComponents.minutes", "LonComponents.seconds"};
  for (const char* name : required) {
    // Both coordinates need all their parts; one missing name leaves Latitude, Longitude and the
    // altitude's sign as they were.
    if (!numbers.contains(name)) return;
  }
  constexpr std::int32_t kSouth = 'S';
  constexpr std::int32_t kWest = 'W';

  // 30 degrees, 15 minutes and 36 seconds give 30 + 0.25 + 0.01 = 30.26, and -30.26 when the
  // direction is 'S'. A missing direction reads as 0 and leaves the value positive.
  double latitude = numbers.at("LatComponents.degrees") + numbers.at("LatComponents.minutes") / 60 +
                    numbers.at("LatComponents.seconds") / 3600;
  if (store.intValue("LatComponents.direction", 0) == kSouth) latitude = -latitude;
  numbers.at("Latitude") = latitude;

  double longitude = numbers.at("LonComponents.degrees") +
                     numbers.at("LonComponents.minutes") / 60 +
                     numbers.at("LonComponents.seconds") / 3600;
  if (store.intValue("LonComponents.direction", 0) == kWest) longitude = -longitude;
  numbers.at("Longitude") = longitude;

  double& altitude = numbers.at("Altitude");
  // Reference 1 means below sea level. The stored altitude is negated in place, whereas latitude
  // and longitude are computed from their parts.
  if (store.intValue("AltitudeRef", 0) == 1) altitude = -altitude;
}

}  // namespace metaprobe
