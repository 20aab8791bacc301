#pragma once
// Test-only builders of JPEG heads: EXIF segments laid out entry by entry, XMP segments and the
// marker segments around them, so that each test shows the bytes it is about.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace metaprobe::test {

using Bytes = std::vector<std::uint8_t>;

enum class Dir { Ifd0, Exif, Gps };

class TiffBuilder {
 public:
  explicit TiffBuilder(bool littleEndian = true) : le_(littleEndian) {}

  // A raw entry: `bytes` are the value's bytes in file order (inline when 4 or fewer).
  TiffBuilder& entry(Dir dir, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                     Bytes bytes) {
    list(dir).push_back({tag, type, count, std::move(bytes)});
    return *this;
  }
  // ASCII text with its terminating zero; `count` overrides the stored count and length.
  TiffBuilder& ascii(Dir dir, std::uint16_t tag, const std::string& text, int count = -1) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    if (count >= 0) bytes.resize(static_cast<std::size_t>(count), 0);
    return entry(dir, tag, 2, static_cast<std::uint32_t>(bytes.size()), bytes);
  }
  TiffBuilder& shortValue(Dir dir, std::uint16_t tag, std::uint16_t value) {
    return entry(dir, tag, 3, 1, u16(value));
  }
  TiffBuilder& longValue(Dir dir, std::uint16_t tag, std::uint32_t value) {
    return entry(dir, tag, 4, 1, u32(value));
  }
  TiffBuilder& byteValue(Dir dir, std::uint16_t tag, std::uint8_t value, std::uint16_t type = 2) {
    return entry(dir, tag, type, 2, Bytes{value, 0});
  }
  TiffBuilder& rationals(Dir dir, std::uint16_t tag,
                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values,
                         std::uint16_t type = 5) {
    Bytes bytes;
    for (const auto& [numerator, denominator] : values) {
      append(bytes, u32(numerator));
      append(bytes, u32(denominator));
    }
    return entry(dir, tag, type, static_cast<std::uint32_t>(values.size()), bytes);
  }

  // "Exif\0\0", the TIFF header, the first directory, then the Exif and GPS directories (linked
  // from the first when they have entries), then the out-of-line values.
  Bytes segment() const {
    std::vector<Item> first = ifd0_;
    const bool hasExif = !exif_.empty();
    const bool hasGps = !gps_.empty();
    if (hasExif) first.push_back({0x8769, 4, 1, u32(0)});
    if (hasGps) first.push_back({0x8825, 4, 1, u32(0)});

    auto dirSize = [](const std::vector<Item>& items) { return 2 + 12 * items.size() + 4; };
    const std::size_t firstAt = 8;
    const std::size_t exifAt = firstAt + dirSize(first);
    const std::size_t gpsAt = exifAt + (hasExif ? dirSize(exif_) : 0);
    std::size_t dataAt = gpsAt + (hasGps ? dirSize(gps_) : 0);
    if (hasExif) first[first.size() - (hasGps ? 2 : 1)].bytes = u32(static_cast<std::uint32_t>(exifAt));
    if (hasGps) first.back().bytes = u32(static_cast<std::uint32_t>(gpsAt));

    Bytes tiff;
    append(tiff, le_ ? Bytes{'I', 'I'} : Bytes{'M', 'M'});
    append(tiff, u16(42));
    append(tiff, u32(firstAt));
    Bytes data;
    auto writeDir = [&](const std::vector<Item>& items) {
      append(tiff, u16(static_cast<std::uint16_t>(items.size())));
      for (const Item& item : items) {
        append(tiff, u16(item.tag));
        append(tiff, u16(item.type));
        append(tiff, u32(item.count));
        if (item.bytes.size() <= 4) {
          Bytes field = item.bytes;
          field.resize(4, 0);
          append(tiff, field);
        } else {
          append(tiff, u32(static_cast<std::uint32_t>(dataAt + data.size())));
          append(data, item.bytes);
        }
      }
      append(tiff, u32(0));
    };
    writeDir(first);
    if (hasExif) writeDir(exif_);
    if (hasGps) writeDir(gps_);
    append(tiff, data);

    Bytes segment{'E', 'x', 'i', 'f', 0, 0};
    append(segment, tiff);
    return segment;
  }

  Bytes u16(std::uint16_t v) const {
    return le_ ? Bytes{std::uint8_t(v), std::uint8_t(v >> 8)}
               : Bytes{std::uint8_t(v >> 8), std::uint8_t(v)};
  }
  Bytes u32(std::uint32_t v) const {
    return le_ ? Bytes{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                       std::uint8_t(v >> 24)}
               : Bytes{std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                       std::uint8_t(v)};
  }

 private:
  struct Item {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    Bytes bytes;
  };
  static void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }
  std::vector<Item>& list(Dir dir) {
    return dir == Dir::Ifd0 ? ifd0_ : dir == Dir::Exif ? exif_ : gps_;
  }

  bool le_;
  std::vector<Item> ifd0_;
  std::vector<Item> exif_;
  std::vector<Item> gps_;
};

// The XMP segment payload: the signature, its zero byte, then the packet.
inline Bytes xmpPayload(const std::string& packet) {
  const std::string signature = "http://ns.adobe.com/xap/1.0/";
  Bytes bytes(signature.begin(), signature.end());
  bytes.push_back(0);
  bytes.insert(bytes.end(), packet.begin(), packet.end());
  return bytes;
}

// An x:xmpmeta packet whose one rdf:Description carries the given attribute text.
inline std::string xmpPacket(const std::string& attributes) {
  return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description " +
         attributes + "/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// A marker segment: 0xFF, the code, the big-endian length (payload + 2), the payload.
inline Bytes markerSegment(std::uint8_t code, const Bytes& payload) {
  const std::size_t length = payload.size() + 2;
  Bytes bytes{0xFF, code, std::uint8_t(length >> 8), std::uint8_t(length)};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

// SOI, the given APP1 payloads in order, then a start of scan and some scan bytes.
inline Bytes jpegWith(const std::vector<Bytes>& app1Payloads) {
  Bytes bytes{0xFF, 0xD8};
  const Bytes jfif = markerSegment(0xE0, Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  bytes.insert(bytes.end(), jfif.begin(), jfif.end());
  for (const Bytes& payload : app1Payloads) {
    const Bytes segment = markerSegment(0xE1, payload);
    bytes.insert(bytes.end(), segment.begin(), segment.end());
  }
  const Bytes scan = markerSegment(0xDA, Bytes(10, 0x11));
  bytes.insert(bytes.end(), scan.begin(), scan.end());
  bytes.insert(bytes.end(), {0x12, 0x34, 0xFF, 0xD9});
  return bytes;
}

}  // namespace metaprobe::test
