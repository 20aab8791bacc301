// metaprobe: reads the head of an image (at most 102400 bytes) from standard input and prints one
// JSON frame line of its EXIF and XMP data. The only argument is the Base64 of the image path,
// which travels into the frame as its uri; the image itself is never opened.
#include "metaprobe/base64_decode.h"
#include "metaprobe/exif_reader.h"
#include "metaprobe/frame_builder.h"
#include "metaprobe/var_store.h"

#include <cstdio>
#include <iostream>
#include <vector>

namespace {

constexpr std::size_t kHeadSize = 102400;

std::size_t readHead(std::vector<std::uint8_t>& buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const std::size_t got = std::fread(buffer.data() + total, 1, buffer.size() - total, stdin);
    if (got == 0) break;
    total += got;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::ios::sync_with_stdio(false);

  const std::string uri = metaprobe::base64Decode(argv[1]);
  std::vector<std::uint8_t> head(kHeadSize, 0);
  const std::size_t received = readHead(head);

  {
    metaprobe::VarStore store(std::cout);
    metaprobe::EXIF reader(std::cout);
    reader.parseBuffer(head.data(), received, store);
    std::cout << metaprobe::frameLine(metaprobe::buildFrame(store, uri));
    std::cout.flush();
  }
  std::cout.flush();
  return 0;
}
