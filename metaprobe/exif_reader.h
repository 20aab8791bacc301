#pragma once
// The reader of a JPEG head: walks the marker segments, reads the EXIF segment (first directory,
// Exif sub-directory, GPS directory) and the XMP packet into the variable store, then runs the
// drone makers' tag rules. It reads only the bytes it is given.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace metaprobe {

class VarStore;

// Result codes of the scan and of the segment parsers.
enum ExifResult : unsigned {
  kExifOk = 0,
  kNotJpeg = 1,         // no start-of-image marker, or a segment runs past the data before EXIF
  kNoExif = 2,          // too short, no EXIF segment, or (segment parser) no EXIF signature
  kNotXmp = 3,          // (XMP parser) no XMP signature
  kBadByteOrder = 4,    // the TIFF header names neither byte order
  kCorruptStructure = 5,  // offsets or sizes outside the segment; an XMP signature with no packet
};

class EXIF {
 public:
  // The maker rules print their diagnostic lines to `diagnostics`.
  explicit EXIF(std::ostream& diagnostics);
  EXIF();

  // The scan, then (when an EXIF segment was read) the maker rules.
  unsigned parseBuffer(const std::uint8_t* data, std::size_t length, VarStore& store);
  unsigned scanSegments(const std::uint8_t* data, std::size_t length, VarStore& store);
  unsigned parseExifSegment(const std::uint8_t* segment, std::size_t length, VarStore& store);
  unsigned parseXmpSegment(const std::uint8_t* segment, std::size_t length, VarStore& store);
  void composeGpsFromComponents(VarStore& store);

  // The maker tag rules, in the order parseBuffer runs them.
  void deriveCameraName(VarStore& store);
  void readMakerPosition(VarStore& store);
  void readMakerAttitude(VarStore& store);
  void readMakerSigmas(VarStore& store);
  void readMakerCalibration(VarStore& store);

  // Byte order of the last TIFF header read.
  bool littleEndian() const { return littleEndian_ != 0; }

 private:
  std::ostream& diagnostics_;
  std::uint8_t littleEndian_ = 1;
};

}  // namespace metaprobe
