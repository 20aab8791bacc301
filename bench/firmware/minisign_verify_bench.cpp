// Checks one file against a minisign key and signature as the updater does: minisign_verify_bench
// KEY SIG FILE (exit status 0 when it verifies). Timed by bench_firmware.py against minisign -V.
#include <fstream>
#include <iostream>
#include <sstream>

#include "handler/updater/minisign.h"

namespace {

std::string read_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace norva::handler::updater;
  if (argc != 4) {
    std::cerr << "usage: minisign_verify_bench KEY SIG FILE\n";
    return 2;
  }
  const auto key = parse_minisign_key(read_text(argv[1]));
  const auto signature = parse_minisign_signature(read_text(argv[2]));
  if (!key || !signature) {
    std::cerr << (key ? signature.error() : key.error()) << '\n';
    return 1;
  }
  const auto verified = verify_minisign(*key, *signature, argv[3]);
  if (!verified) std::cerr << verified.error() << '\n';
  return verified ? 0 : 1;
}
