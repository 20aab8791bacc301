/*
 * Reads integers, texts and fractions out of a TIFF structure held in an EXIF segment, in either
 * byte order. An IfdEntry walks one directory: next() loads an entry's tag, type and count, and
 * the fetch methods then interpret that entry's 4-byte value field, directly or as an offset.
 * Offsets in the data count from the TIFF header, so kTiffBase is added before they are compared
 * with the segment length.
 */
#include "metaprobe/ifd_entry.h"

#include <cstring>
#include <string_view>

namespace metaprobe {

std::uint16_t readU16(const std::uint8_t* bytes, bool littleEndian) {
  return littleEndian ? static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8))
                      : static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t readU32(const std::uint8_t* bytes, bool littleEndian) {
  if (littleEndian) {
    // Each byte is widened before shifting; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
           (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
  }
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::string readAsciiString(const std::uint8_t* segment, std::uint32_t count,
                            const std::uint8_t* valueField, bool littleEndian,
                            std::size_t segmentLength) {
  if (count == 0) return {};
  if (count <= 4) {
    std::string text(reinterpret_cast<const char*>(valueField), count);
    // Only one zero is removed here: 'A', 'B', 0, 0 with count 4 becomes three characters.
    if (text.back() == '\0') text.pop_back();
    return text;
  }
  // The sum is 64 bits wide, so an offset near the 32-bit limit cannot wrap round and pass the
  // check below.
  const std::uint64_t start = kTiffBase + std::uint64_t{readU32(valueField, littleEndian)};
  if (start + count > segmentLength) return {};
  // The last byte is taken as the terminator and dropped whatever it is, so "ABCDEFG" with count 7
  // gives "ABCDEF".
  std::string text(reinterpret_cast<const char*>(segment + start), count - 1);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::size_t findBytes(const std::uint8_t* bytes, const char* pattern, std::size_t length) {
  const std::size_t patternLength = std::strlen(pattern);
  // This also rejects length 0, for which length - 1 below would wrap to a huge size.
  if (patternLength == 0 || length <= patternLength) return std::string_view::npos;
  const std::string_view haystack(reinterpret_cast<const char*>(bytes), length - 1);
  return haystack.find(pattern);
}

// directoryOffset counts from the start of the segment, not from the TIFF header. With 14 the
// cursor starts at 4, and the first next() moves it to 16, just after the entry count.
IfdEntry::IfdEntry(const std::uint8_t* segment, std::size_t length, bool littleEndian,
                   std::size_t directoryOffset)
    : segment_(segment),
      length_(length),
      littleEndian_(littleEndian),
      // One step before the first entry, which starts after the 2-byte count.
      offset_(directoryOffset + 2 - 12) {}

// Must be called before the first fetch. It does not check for the end, so the caller may call it
// only as often as the directory has entries.
std::uint16_t IfdEntry::next() {
  offset_ += 12;
  const std::uint8_t* entry = segment_ + offset_;
  tag_ = readU16(entry, littleEndian_);
  type_ = readU16(entry + 2, littleEndian_);
  count_ = readU32(entry + 4, littleEndian_);
  return tag_;
}

std::uint64_t IfdEntry::valueOffset() const {
  return kTiffBase + std::uint64_t{readU32(valueField(), littleEndian_)};
}

bool IfdEntry::fetchByte(std::int32_t& out) const {
  switch (type_) {
    case kTypeByte:
    case kTypeAscii:
    case kTypeSignedByte:
    case kTypeUndefined:
      out = valueField()[0];
      return true;
    default:
      return false;
  }
}

bool IfdEntry::fetchShort(std::int32_t& out) const {
  if (type_ != kTypeShort) return false;
  out = readU16(valueField(), littleEndian_);
  return true;
}

bool IfdEntry::fetchLong(std::int32_t& out) const {
  if (type_ != kTypeLong) return false;
  out = static_cast<std::int32_t>(readU32(valueField(), littleEndian_));
  return true;
}

// The position is at most about nine times 2^32, so adding 8 cannot overflow. Both types read the
// same 8 bytes; the signed one reinterprets each half, and a zero denominator gives 0 instead of a
// division.
bool IfdEntry::readRational(std::uint64_t position, double& out) const {
  if (position + 8 > length_) return false;
  const std::uint8_t* item = segment_ + position;
  const std::uint32_t numerator = readU32(item, littleEndian_);
  const std::uint32_t denominator = readU32(item + 4, littleEndian_);
  if (type_ == kTypeRational) {
    out = denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator;
  } else {
    const auto signedDenominator = static_cast<std::int32_t>(denominator);
    out = signedDenominator == 0
              ? 0.0
              : static_cast<double>(static_cast<std::int32_t>(numerator)) / signedDenominator;
  }
  return true;
}

bool IfdEntry::fetchRational(double& out) const {
  if (type_ != kTypeRational && type_ != kTypeSignedRational) return false;
  return readRational(valueOffset(), out);
}

bool IfdEntry::fetchRationalAt(std::uint32_t index, double& out) const {
  if (type_ != kTypeRational && type_ != kTypeSignedRational) return false;
  if (index >= count_) return false;
  // Each fraction takes 8 bytes, so index 2 starts 16 bytes after the first.
  return readRational(valueOffset() + 8 * std::uint64_t{index}, out);
}

bool IfdEntry::fetchString(std::string& out) const {
  if (type_ != kTypeAscii) return false;
  // A text that runs past the segment still returns true, with out set to empty.
  out = readAsciiString(segment_, count_, valueField(), littleEndian_, length_);
  return true;
}

}  // namespace metaprobe
