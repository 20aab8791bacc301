// The XMP packet: the attributes of its first rdf:Description become text variables.
#include "metaprobe/exif_reader.h"
#include "metaprobe/ifd_entry.h"
#include "metaprobe/var_store.h"

#include <tinyxml2.h>

#include <cstring>
#include <string_view>

namespace metaprobe {
namespace {

// The basic XMP schema's namespace followed by its zero byte, as XMP is stored in a JPEG APP1.
constexpr char kXmpSignature[] = "http://ns.adobe.com/xap/1.0/";
constexpr std::size_t kXmpSignatureLength = sizeof kXmpSignature;  // with the zero byte

const tinyxml2::XMLElement* findDescription(const tinyxml2::XMLDocument& document) {
  const tinyxml2::XMLElement* meta = document.FirstChildElement("x:xmpmeta");
  if (meta == nullptr) meta = document.FirstChildElement("xmp:xmpmeta");
  if (meta == nullptr) return nullptr;
  const tinyxml2::XMLElement* rdf = meta->FirstChildElement("rdf:RDF");
  if (rdf == nullptr) return nullptr;
  return rdf->FirstChildElement("rdf:Description");
}

}  // namespace

unsigned EXIF::parseXmpSegment(const std::uint8_t* s, std::size_t n, VarStore& store) {
  if (s == nullptr || n < kXmpSignatureLength ||
      std::memcmp(s, kXmpSignature, kXmpSignatureLength) != 0) {
    return kNotXmp;
  }
  if (n == kXmpSignatureLength) return kCorruptStructure;

  const std::uint8_t* packet = s + kXmpSignatureLength;
  std::size_t packetLength = n - kXmpSignatureLength;
  const std::size_t end = findBytes(packet, "<?xpacket end=", packetLength);
  if (end != std::string_view::npos) packetLength = end;

  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  if (document.Parse(reinterpret_cast<const char*>(packet), packetLength) != tinyxml2::XML_SUCCESS) {
    return kExifOk;
  }
  const tinyxml2::XMLElement* description = findDescription(document);
  if (description == nullptr) return kExifOk;
  for (const tinyxml2::XMLAttribute* attribute = description->FirstAttribute(); attribute != nullptr;
       attribute = attribute->Next()) {
    store.setText(attribute->Name(), attribute->Value(), true);
  }
  return kExifOk;
}

}  // namespace metaprobe
