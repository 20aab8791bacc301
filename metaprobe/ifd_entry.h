#pragma once
// Byte-level access to the TIFF structure inside an EXIF segment. Every read is checked against the
// segment's length; nothing outside the segment is ever touched.

#include <cstddef>
#include <cstdint>
#include <string>

namespace metaprobe {

// Position of the TIFF header inside an EXIF segment (after "Exif\0\0").
constexpr std::size_t kTiffBase = 6;

std::uint16_t readU16(const std::uint8_t* bytes, bool littleEndian);
std::uint32_t readU32(const std::uint8_t* bytes, bool littleEndian);

// An ASCII value of `count` bytes: in the 4-byte value field when it fits, else at the offset the
// field holds (relative to the TIFF header). Empty when an out-of-line text runs past the segment.
std::string readAsciiString(const std::uint8_t* segment, std::uint32_t count,
                            const std::uint8_t* valueField, bool littleEndian,
                            std::size_t segmentLength);

// Offset of the first occurrence of the zero-terminated pattern, among the start positions that
// leave at least one byte after it; npos when there is none.
std::size_t findBytes(const std::uint8_t* bytes, const char* pattern, std::size_t length);

// TIFF value types the reader knows.
enum TiffType : std::uint16_t {
  kTypeByte = 1,
  kTypeAscii = 2,
  kTypeShort = 3,
  kTypeLong = 4,
  kTypeRational = 5,
  kTypeSignedByte = 6,
  kTypeUndefined = 7,
  kTypeSignedRational = 10,
};

// A cursor over the 12-byte entries of one image directory. The caller has checked that the
// directory's entries lie inside the segment.
class IfdEntry {
 public:
  IfdEntry(const std::uint8_t* segment, std::size_t length, bool littleEndian,
           std::size_t directoryOffset);

  // Moves to the next entry and reads its tag, type and count; returns the tag.
  std::uint16_t next();
  std::uint16_t tag() const { return tag_; }
  std::uint16_t type() const { return type_; }
  std::uint32_t count() const { return count_; }
  // The out-of-line value position: the value field read as an offset, plus the TIFF base.
  std::uint64_t valueOffset() const;

  // Each fetch returns false (and leaves `out` alone) when the entry's type is not one it reads or
  // the value lies outside the segment.
  bool fetchByte(std::int32_t& out) const;
  bool fetchShort(std::int32_t& out) const;
  bool fetchLong(std::int32_t& out) const;
  bool fetchRational(double& out) const;
  bool fetchRationalAt(std::uint32_t index, double& out) const;
  bool fetchString(std::string& out) const;

 private:
  const std::uint8_t* valueField() const { return segment_ + offset_ + 8; }
  bool readRational(std::uint64_t position, double& out) const;

  const std::uint8_t* segment_;
  std::size_t length_;
  bool littleEndian_;
  std::size_t offset_;
  std::uint16_t tag_ = 0;
  std::uint16_t type_ = 0;
  std::uint32_t count_ = 0;
};

}  // namespace metaprobe
