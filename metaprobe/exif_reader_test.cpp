/*
 * Checks the EXIF reader against JPEG images and APP1 payloads assembled in memory, so no image
 * files are needed. A TiffBuilder lays out the directories, and jpegWith wraps the finished
 * segments when a test goes through parseBuffer; other tests hand a bare payload to
 * parseExifSegment or parseXmpSegment. A parse returns a result code and leaves its values in a
 * VarStore, and many tests check both, because a parse that reports a fault may already have
 * stored something. Where values from an earlier parse would blur a check, a separate store is
 * used.
 */
#include "metaprobe/exif_reader.h"

#include "metaprobe/test_jpeg_bytes.h"
#include "metaprobe/var_store.h"

#include <gtest/gtest.h>

#include <sstream>

namespace metaprobe {
namespace {

using test::Bytes;
using test::Dir;
using test::TiffBuilder;

// The streams are declared before the store and the reader because members are initialised in
// declaration order and each constructor takes one of them. scan covers a whole JPEG, while
// exifSegment starts right at the "Exif" signature. Both write to the same store, so a second call
// within one test sees what the first one left.
class ExifReaderTest : public ::testing::Test {
 protected:
  unsigned scan(const Bytes& bytes) { return reader.parseBuffer(bytes.data(), bytes.size(), store); }
  unsigned exifSegment(const Bytes& segment) {
    return reader.parseExifSegment(segment.data(), segment.size(), store);
  }
  // Tells an absent variable from one stored as 0, a difference several tests depend on.
  bool hasNumber(const char* name) { return store.doubles().contains(name); }
  double number(const char* name) { return store.doubles().at(name); }
  std::string text(const char* name) { return store.strings().at(name); }

  std::ostringstream diagnostics;
  std::ostringstream report;
  VarStore store{report};
  EXIF reader{diagnostics};
};

// Latitude is the given degrees plus 30 minutes, so {22, 1} gives 22.5; longitude is 113 + 54/60 +
// 36/3600 = 113.91 east. No altitude tags are set, so a test that needs them adds them itself.
TiffBuilder gpsAt(std::pair<std::uint32_t, std::uint32_t> degrees, char latRef = 'N') {
  TiffBuilder tiff;
  tiff.byteValue(Dir::Gps, 1, static_cast<std::uint8_t>(latRef))
      .rationals(Dir::Gps, 2, {degrees, {30, 1}, {0, 1}})
      .byteValue(Dir::Gps, 3, 'E')
      .rationals(Dir::Gps, 4, {{113, 1}, {54, 1}, {36, 1}});
  return tiff;
}

// The 15-byte and 16-byte cases sit on either side of a length limit: the first gives kNoExif
// although it starts like a JPEG, the second kNotJpeg. A chain that breaks inside a length field,
// or an APP2 declaring 0x4000 bytes that are not there, also gives kNotJpeg, while an intact JPEG
// without EXIF gives kNoExif.
TEST_F(ExifReaderTest, ScanResultCodes) {
  const Bytes validHead = test::jpegWith({TiffBuilder().ascii(Dir::Ifd0, 0x010F, "DJI").segment()});
  struct Case {
    const char* what;
    Bytes bytes;
    unsigned expected;
  };
  const Case cases[] = {
      {"empty", {}, kNoExif},
      {"15 bytes of a JPEG head", Bytes(validHead.begin(), validHead.begin() + 15), kNoExif},
      {"16 zero bytes", Bytes(16, 0), kNotJpeg},
      {"102400 zero bytes", Bytes(102400, 0), kNotJpeg},
      {"a PNG signature", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
       kNotJpeg},
      {"a JPEG without EXIF", test::jpegWith({}), kNoExif},
      {"a JPEG that ends inside a length field",
       Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF,
             0xE2, 0},
       kNotJpeg},
      {"a segment that runs past the data",
       Bytes{0xFF, 0xD8, 0xFF, 0xE2, 0x40, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, kNotJpeg},
      {"an APP1 of length 0 then the end", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 0xFF, 0xD9, 0, 0, 0,
                                                 0, 0, 0, 0, 0},
       kNoExif},
      {"a valid EXIF segment", validHead, kExifOk},
  };
  for (const Case& c : cases) {
    // A new store and reader for each case keep one input's values and state from affecting the
    // next.
    VarStore fresh(report);
    EXIF freshReader(diagnostics);
    EXPECT_EQ(freshReader.parseBuffer(c.bytes.data(), c.bytes.size(), fresh), c.expected) << c.what;
  }
}

TEST_F(ExifReaderTest, ReadsFirstExifAndGpsDirectories) {
  // The 'S' reference must turn 22 + 30/60 into -22.5, while the 'E' set by gpsAt leaves the
  // longitude positive.
  TiffBuilder tiff = gpsAt({22, 1}, 'S');
  tiff.ascii(Dir::Ifd0, 0x010F, "DJI", 4)
      .ascii(Dir::Ifd0, 0x0110, "FC6310R_", 8)
      .ascii(Dir::Ifd0, 0x0132, "2023:05:01 12:30:45")
      .shortValue(Dir::Ifd0, 0x0112, 6)
      .rationals(Dir::Ifd0, 0x011A, {{72, 1}})
      .longValue(Dir::Exif, 0xA002, 5472)
      .shortValue(Dir::Exif, 0xA003, 3648)
      .rationals(Dir::Exif, 0x920A, {{88, 10}})
      .rationals(Dir::Exif, 0xA432, {{88, 10}, {88, 10}, {28, 10}, {0, 0}})
      .byteValue(Dir::Gps, 5, 1, 1)
      .rationals(Dir::Gps, 6, {{1205, 10}})
      .rationals(Dir::Gps, 7, {{8, 1}, {5, 1}, {301, 10}});

  ASSERT_EQ(scan(test::jpegWith({tiff.segment()})), kExifOk);
  EXPECT_EQ(text("Make"), "DJI");
  EXPECT_EQ(text("Model"), "FC6310R");  // count 8 without its zero byte loses the last character
  EXPECT_EQ(text("DateTime"), "2023:05:01 12:30:45");
  EXPECT_EQ(store.ints().at("Orientation"), 6);
  EXPECT_DOUBLE_EQ(number("XResolution"), 72);
  EXPECT_EQ(store.ints().at("ImageWidth"), 5472);
  EXPECT_EQ(store.ints().at("ImageHeight"), 3648);
  EXPECT_DOUBLE_EQ(number("FocalLength"), 8.8);
  // The focal length is expected under the same name as a number and as a text.
  EXPECT_TRUE(store.strings().contains("FocalLength"));
  // FStopMin and FStopMax come from the third and fourth rationals of tag 0xA432: 28/10 gives 2.8
  // and 0/0 gives 0.
  EXPECT_DOUBLE_EQ(number("FStopMin"), 2.8);
  EXPECT_DOUBLE_EQ(number("FStopMax"), 0);  // a zero denominator reads as 0
  EXPECT_DOUBLE_EQ(number("Latitude"), -22.5);
  EXPECT_DOUBLE_EQ(number("Longitude"), 113.91);
  EXPECT_DOUBLE_EQ(number("Altitude"), -120.5);  // altitude reference 1: below sea level
  EXPECT_EQ(text("GPSTimeStamp"), "8 5 30.1");
}

TEST_F(ExifReaderTest, BigEndianSegmentReadsTheSame) {
  // Passing false makes the builder write big-endian data, which the littleEndian() check below
  // confirms the reader detected.
  TiffBuilder tiff(false);
  tiff.ascii(Dir::Ifd0, 0x010F, "Parrot")
      .longValue(Dir::Exif, 0xA002, 4000)
      .byteValue(Dir::Gps, 1, 'N')
      .rationals(Dir::Gps, 2, {{22, 1}, {30, 1}, {0, 1}})
      .byteValue(Dir::Gps, 3, 'W')
      .rationals(Dir::Gps, 4, {{113, 1}, {0, 1}, {36, 1}})
      .rationals(Dir::Gps, 7, {{8, 1}, {5, 1}, {30, 1}});
  ASSERT_EQ(exifSegment(tiff.segment()), kExifOk);
  EXPECT_FALSE(reader.littleEndian());
  EXPECT_EQ(text("Make"), "Parrot");
  EXPECT_EQ(store.ints().at("ImageWidth"), 4000);
  EXPECT_DOUBLE_EQ(number("Latitude"), 22.5);
  // 113 + 0/60 + 36/3600 = 113.01, negated by the 'W' reference.
  EXPECT_DOUBLE_EQ(number("Longitude"), -113.01);
  // A whole number of seconds is written without a decimal part, unlike the 30.1 of the previous
  // test.
  EXPECT_EQ(text("GPSTimeStamp"), "8 5 30");
}

// Short and long texts follow different rules: a value of up to 4 bytes sits in the entry and
// loses at most one trailing zero, while a longer one loses its last byte and then all trailing
// zeros.
TEST_F(ExifReaderTest, AsciiCountsAndTrailingZeros) {
  TiffBuilder tiff;
  tiff.entry(Dir::Ifd0, 0x010F, 2, 4, Bytes{'A', 'B', 0, 0})  // two zero bytes leave one
      .ascii(Dir::Ifd0, 0x0131, "")
      .ascii(Dir::Ifd0, 0x8298, "long text\0\0", 12)
      .entry(Dir::Ifd0, 0x010E, 2, 40, Bytes(8, 'x'));  // runs past the segment: empty
  ASSERT_EQ(exifSegment(tiff.segment()), kExifOk);
  // The explicit length 3 keeps the embedded zero in the expected text; a plain literal would end
  // at it.
  EXPECT_EQ(text("Make"), std::string("AB\0", 3));
  EXPECT_EQ(text("Software"), "");
  EXPECT_EQ(text("Copyright"), "long text");
  EXPECT_EQ(text("ImageDescription"), "");
}

// Gives tags a value of a type they do not normally carry, since what happens then differs by tag:
// the variable may be created with a default, overwritten with 0, or not created at all.
TEST_F(ExifReaderTest, WriteModesOnMismatchedTypes) {
  TiffBuilder tiff;
  tiff.ascii(Dir::Exif, 0x829A, "1/100")        // created: exists with 0
      .ascii(Dir::Exif, 0xA002, "wide")         // always written: 0
      .ascii(Dir::Exif, 0x9207, "spot")         // only when matching: absent
      .shortValue(Dir::Exif, 0xA405, 35)        // rational, else short
      .shortValue(Dir::Exif, 0x9003, 1);        // created empty
  ASSERT_EQ(exifSegment(tiff.segment()), kExifOk);
  EXPECT_TRUE(hasNumber("ExposureTime"));
  EXPECT_DOUBLE_EQ(number("ExposureTime"), 0);
  EXPECT_EQ(store.ints().at("ImageWidth"), 0);
  // Checked with contains, because a stored 0 would be a different outcome from no variable.
  EXPECT_FALSE(store.ints().contains("MeteringMode"));
  EXPECT_DOUBLE_EQ(number("FocalLengthIn35mm"), 35);
  EXPECT_EQ(text("DateTimeOriginal"), "");
}

TEST_F(ExifReaderTest, LookedUpStringsAndOrientationKeepWhatTheStoreHad) {
  // Seeds Orientation through a lookup whose fallback is 3; the 6 in the segment must not replace
  // it.
  store.intValue("Orientation", 3);
  store.setText("Make", "seeded", true);
  TiffBuilder tiff;
  tiff.shortValue(Dir::Ifd0, 0x0112, 6).shortValue(Dir::Ifd0, 0x010F, 1);  // Make not ASCII
  ASSERT_EQ(exifSegment(tiff.segment()), kExifOk);
  EXPECT_EQ(store.ints().at("Orientation"), 3);
  // The Make entry has type short, so it yields no text and the seeded one has to survive.
  EXPECT_EQ(text("Make"), "seeded");
}

TEST_F(ExifReaderTest, StructuralFaults) {
  // Byte positions used below: 6 is the byte order mark, 8 the magic number 42, 10 to 13 the
  // first-directory offset, and 14 the low byte of its entry count, all little-endian.
  const Bytes good = TiffBuilder().ascii(Dir::Ifd0, 0x010F, "DJI").segment();

  Bytes badOrder = good;
  badOrder[6] = 'X';
  EXPECT_EQ(exifSegment(badOrder), kBadByteOrder);

  Bytes badMagic = good;
  badMagic[8] = 43;
  EXPECT_EQ(exifSegment(badMagic), kCorruptStructure);

  // 255 entries of 12 bytes would need 3060 bytes, far more than this small segment holds.
  Bytes countPastEnd = good;
  countPastEnd[14] = 0xFF;  // first-directory entry count
  EXPECT_EQ(exifSegment(countPastEnd), kCorruptStructure);

  Bytes offsetPastEnd = good;
  offsetPastEnd[13] = 0x7F;  // first-directory offset
  EXPECT_EQ(exifSegment(offsetPastEnd), kCorruptStructure);

  // This segment stops after one byte of the magic number, so the header is incomplete; the next
  // one has a full header but a wrong signature, which means it is not EXIF at all.
  EXPECT_EQ(exifSegment(Bytes{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42}), kCorruptStructure);
  EXPECT_EQ(exifSegment(Bytes{'E', 'x', 'i', 'g', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}), kNoExif);
  // Make was in each damaged copy of the good segment, so its absence shows that the faults were
  // found before anything was stored.
  EXPECT_FALSE(store.strings().contains("Make"));
}

// Directories are read in turn, and values stored before the damaged one is reached are not rolled
// back.
TEST_F(ExifReaderTest, BadGpsDirectoryKeepsEarlierValues) {
  TiffBuilder tiff = gpsAt({22, 1});
  tiff.ascii(Dir::Ifd0, 0x010F, "DJI").longValue(Dir::Exif, 0xA002, 640);
  Bytes segment = tiff.segment();
  // The GPS directory is the last one before the out-of-line data: raise its entry count.
  const std::size_t gpsCountAt = 6 + 8 + (2 + 12 * 3 + 4) + (2 + 12 * 1 + 4);
  // The sum is 14 + 42 + 18 = 74. The first directory has three entries, Make and the pointers to
  // the other two directories, and the Exif directory has one. Finding the four entries of gpsAt
  // here proves the position right before the byte is changed.
  ASSERT_EQ(segment[gpsCountAt], 4);
  segment[gpsCountAt] = 0xF0;
  EXPECT_EQ(exifSegment(segment), kCorruptStructure);
  EXPECT_EQ(text("Make"), "DJI");
  EXPECT_EQ(store.ints().at("ImageWidth"), 640);
  EXPECT_FALSE(hasNumber("Latitude"));
}

// Latitude and longitude together are enough to create Altitude, with 0 when its tag is missing.
TEST_F(ExifReaderTest, AltitudeWithoutItsTagAndIncompleteComponents) {
  ASSERT_EQ(exifSegment(gpsAt({22, 1}).segment()), kExifOk);
  EXPECT_TRUE(hasNumber("Altitude"));
  EXPECT_DOUBLE_EQ(number("Altitude"), 0);

  // A separate store is needed, because the first parse already left a Latitude and an Altitude in
  // the fixture's store.
  VarStore other(report);
  TiffBuilder incomplete;
  incomplete.rationals(Dir::Gps, 2, {{22, 1}, {30, 1}})  // count 2: not read
      .rationals(Dir::Gps, 4, {{113, 1}, {0, 1}, {0, 1}})
      .byteValue(Dir::Gps, 5, 1, 1)
      .rationals(Dir::Gps, 6, {{50, 1}});
  const Bytes segment = incomplete.segment();
  ASSERT_EQ(reader.parseExifSegment(segment.data(), segment.size(), other), kExifOk);
  // The altitude stays positive despite reference 1, because the latitude is incomplete; with a
  // full position the same reference gave -120.5 above.
  EXPECT_DOUBLE_EQ(other.doubles().at("Altitude"), 50);
  EXPECT_FALSE(other.doubles().contains("Latitude"));
}

// Both offsets lie far beyond the end of the segment. The parse still succeeds: FocalLength is
// created with 0, while the latitude parts are not created at all.
TEST_F(ExifReaderTest, RationalsOutsideTheSegmentAreNotRead) {
  TiffBuilder tiff;
  tiff.entry(Dir::Exif, 0x920A, 5, 1, tiff.u32(0xFFFFFFF0))  // inline offset far away
      .entry(Dir::Gps, 2, 5, 3, tiff.u32(0x7FFFFFFF));
  ASSERT_EQ(exifSegment(tiff.segment()), kExifOk);
  EXPECT_DOUBLE_EQ(number("FocalLength"), 0);
  EXPECT_FALSE(hasNumber("LatComponents.degrees"));
}

// The EXIF segment holds no GPS directory, so the Latitude of 22.5 can only come from the XMP
// attribute. Namespace declarations are stored like other attributes, and entities are decoded.
TEST_F(ExifReaderTest, XmpAttributesBecomeTextVariables) {
  const std::string packet = test::xmpPacket(
      "rdf:about='DJI Meta Data' xmlns:drone-dji='http://www.dji.com/drone-dji/1.0/' "
      "drone-dji:GpsLatitude='22.5' drone-dji:Note='a &amp; b'");
  const Bytes exif = TiffBuilder().ascii(Dir::Ifd0, 0x010F, "DJI").segment();
  // XMP first, then EXIF: both are read.
  ASSERT_EQ(scan(test::jpegWith({test::xmpPayload(packet), exif})), kExifOk);
  EXPECT_TRUE(store.hasText("xmlns:drone-dji"));
  EXPECT_EQ(store.stringValue("drone-dji:Note", ""), "a & b");
  EXPECT_DOUBLE_EQ(number("Latitude"), 22.5);
}

// The attribute text is stored as soon as the XMP is read, but the numeric Latitude is only
// derived when an EXIF segment was found too.
TEST_F(ExifReaderTest, XmpWithoutExifIsStoredButNotUsed) {
  const std::string packet = test::xmpPacket("drone-dji:GpsLatitude='22.5'");
  EXPECT_EQ(scan(test::jpegWith({test::xmpPayload(packet)})), kNoExif);
  EXPECT_TRUE(store.hasText("drone-dji:GpsLatitude"));
  EXPECT_FALSE(hasNumber("Latitude"));
}

// kExifOk says only that the payload was accepted as XMP: text that does not parse, or has no
// rdf:Description, gives it as well. The separate stored flag therefore tells whether an attribute
// reached the store.
TEST_F(ExifReaderTest, XmpSegmentResults) {
  struct Case {
    const char* what;
    Bytes payload;
    unsigned expected;
    bool stored;
  };
  const std::string attribute = "a:b='1'";
  const Case cases[] = {
      {"other APP1 payload", Bytes{'h', 't', 't', 'p'}, kNotXmp, false},
      {"signature only", test::xmpPayload(""), kCorruptStructure, false},
      {"not XML", test::xmpPayload("<x:xmpmeta><rdf:RDF>"), kExifOk, false},
      {"no rdf:Description", test::xmpPayload("<x:xmpmeta><rdf:RDF/></x:xmpmeta>"), kExifOk, false},
      {"xmp:xmpmeta root",
       test::xmpPayload("<xmp:xmpmeta><rdf:RDF><rdf:Description a:b='1'/></rdf:RDF></xmp:xmpmeta>"),
       kExifOk, true},
      {"cut before the packet end", [&] {
         // Dropping the last 30 characters removes the packet end, and without it nothing is
         // stored even though the attribute itself is still present.
         std::string packet = test::xmpPacket(attribute);
         return test::xmpPayload(packet.substr(0, packet.size() - 30));
       }(),
       kExifOk, false},
      {"whole packet", test::xmpPayload(test::xmpPacket(attribute)), kExifOk, true},
  };
  for (const Case& c : cases) {
    VarStore fresh(report);
    EXPECT_EQ(reader.parseXmpSegment(c.payload.data(), c.payload.size(), fresh), c.expected)
        << c.what;
    EXPECT_EQ(fresh.hasText("a:b"), c.stored) << c.what;
  }
}

// An overlong APP2 makes the scan fail in ScanResultCodes, but an overlong APP1 with EXIF is still
// read as far as the data goes.
TEST_F(ExifReaderTest, SegmentCutByTheEndOfTheHeadIsReadOverTheBytesPresent) {
  TiffBuilder tiff;
  tiff.ascii(Dir::Ifd0, 0x010F, "DJI").longValue(Dir::Exif, 0xA002, 4000);
  Bytes jpeg = test::jpegWith({tiff.segment()});
  // Declare a longer APP1 than the data holds, then drop everything after the segment.
  const std::size_t app1At = 2 + 18;
  // JPEG lengths are big-endian, so this sets the high byte and declares at least 0x7F00 = 32512
  // bytes. app1At skips the 2-byte start marker and an 18-byte APP0 segment.
  jpeg[app1At + 2] = 0x7F;
  const Bytes segment = tiff.segment();
  // The 4 covers the APP1 marker and its length field, so the data ends exactly with the last byte
  // of the segment.
  jpeg.resize(app1At + 4 + segment.size());
  ASSERT_EQ(scan(jpeg), kExifOk);
  EXPECT_EQ(text("Make"), "DJI");
  EXPECT_EQ(store.ints().at("ImageWidth"), 4000);
}

}  // namespace
}  // namespace metaprobe
