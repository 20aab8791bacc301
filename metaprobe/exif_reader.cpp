/*
 * Walks the marker segments of a JPEG head and offers each APP1 segment first to the EXIF parser,
 * then to the XMP parser. The maker rules run over the filled store only after an EXIF segment was
 * read.
 */
#include "metaprobe/exif_reader.h"

#include <algorithm>
#include <iostream>

namespace metaprobe {
namespace {

std::size_t readBigEndian16(const std::uint8_t* bytes) {
  return (std::size_t{bytes[0]} << 8) | bytes[1];
}

bool carriesNoLength(std::uint8_t code) {
  // Stuffed zero, TEM, the restart markers and start-of-image stand alone; reading a length after
  // them would misplace the walk.
  return code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8);
}

constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kApp1 = 0xE1;

}  // namespace

EXIF::EXIF(std::ostream& diagnostics) : diagnostics_(diagnostics) {}

EXIF::EXIF() : EXIF(std::cout) {}

unsigned EXIF::parseBuffer(const std::uint8_t* data, std::size_t length, VarStore& store) {
  const unsigned result = scanSegments(data, length, store);
  if (result != kExifOk) return result;
  deriveCameraName(store);
  readMakerPosition(store);
  readMakerAttitude(store);
  readMakerSigmas(store);
  readMakerCalibration(store);
  return kExifOk;
}

unsigned EXIF::scanSegments(const std::uint8_t* data, std::size_t n, VarStore& store) {
  if (data == nullptr || n < 16) return kNoExif;
  if (data[0] != 0xFF || data[1] != 0xD8) return kNotJpeg;

  bool exifRead = false;
  bool xmpRead = false;
  // Once an EXIF segment was read, the scan succeeds however the walk ends.
  auto finish = [&](unsigned code) { return exifRead ? unsigned{kExifOk} : code; };

  std::size_t p = 2;
  for (;;) {
    if (p >= n) return finish(kNoExif);

    std::uint8_t previous = 0;
    std::uint8_t code = 0;
    while (p < n) {
      code = data[p++];
      // A marker is the first non-FF byte after an FF, so fill bytes are passed over: FF FF E1
      // yields E1.
      if (previous == 0xFF && code != 0xFF) break;
      previous = code;
    }

    if (carriesNoLength(code)) continue;
    if (code == kEndOfImage || code == kStartOfScan) return finish(kNoExif);
    // The length field itself lies past the data.
    if (p + 2 > n) return finish(kNotJpeg);

    const std::size_t declared = readBigEndian16(data + p);
    if (code == kApp1 && declared >= 2) {
      // A segment cut by the end of the data is read over the bytes present.
      const std::uint8_t* segment = data + p + 2;
      const std::size_t segmentLength = std::min(declared - 2, n - (p + 2));
      const unsigned exifResult = parseExifSegment(segment, segmentLength, store);
      if (exifResult == kExifOk) {
        exifRead = true;
        if (xmpRead) return kExifOk;
      } else if (exifResult == kNoExif) {
        const unsigned xmpResult = parseXmpSegment(segment, segmentLength, store);
        if (xmpResult == kExifOk) {
          xmpRead = true;
          if (exifRead) return kExifOk;
        } else if (xmpResult != kNotXmp) {
          // A foreign signature lets the walk go on; other XMP errors end it.
          return finish(xmpResult);
        }
      } else {
        return finish(exifResult);
      }
    }
    // The length includes its own two bytes: at p = 4, a length of 16 means 14 bytes of content
    // and the next marker at 20.
    p += declared;
    if (p > n) return finish(kNotJpeg);
  }
}

}  // namespace metaprobe
