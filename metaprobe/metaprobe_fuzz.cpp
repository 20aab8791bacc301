// Fuzz target: any byte sequence goes through the whole read of one run (segment walk, EXIF and
// XMP parsers, maker rules) and the frame that is built from it.
#include "metaprobe/exif_reader.h"
#include "metaprobe/frame_builder.h"
#include "metaprobe/var_store.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ostringstream output;
  {
    metaprobe::VarStore store(output);
    metaprobe::EXIF reader(output);
    reader.parseBuffer(data, size, store);
    output << metaprobe::frameLine(metaprobe::buildFrame(store, "fuzz.jpg"));
  }
  return 0;
}
