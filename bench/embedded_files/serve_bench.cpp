// Serving every file of the embedded front end once (lookup, decode, content type), against brotli's
// own decoder over the same streams: in this process, and as `brotli -d` over files holding them.
//
//   norva_embedded_serve_bench [rounds]
//
// The table is the one norva carries (NORVA_WEB_DIST when the build was configured).
#include <brotli/decode.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "context/embedded_files/app_web_files.h"
#include "context/embedded_files/asset_request.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const auto& table = norva::context::app_web_files();
  std::size_t stored = 0, decoded = 0;
  for (const auto& file : table.files) {
    stored += file.stored_size;
    decoded += file.decoded_size;
  }
  std::printf("table: %zu files, %zu bytes stored, %zu decoded\n", table.files.size(), stored, decoded);

  double best_serve = 1e9, best_decode = 1e9;
  std::size_t served_bytes = 0;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    served_bytes = 0;
    for (const auto& file : table.files) {
      const auto answer = norva::context::serve_embedded_file(table, "app://norva" + std::string(file.key), "app://norva");
      served_bytes += answer.body.size() + answer.content_type.size();
    }
    best_serve = std::min(best_serve, seconds_since(start));

    start = Clock::now();
    std::size_t total = 0;
    for (const auto& file : table.files) {
      std::string out(file.decoded_size, '\0');
      std::size_t size = out.size();
      BrotliDecoderDecompress(file.stored_size, file.stored, &size, reinterpret_cast<std::uint8_t*>(out.data()));
      total += size;
    }
    best_decode = std::min(best_decode, seconds_since(start));
    if (total != decoded) std::printf("decode mismatch\n");
  }
  std::printf("serve every file (lookup, decode, type): %.1f ms (best of %d)\n", best_serve * 1e3, rounds);
  std::printf("brotli decoder alone, same streams:       %.1f ms  -> ratio %.3f\n", best_decode * 1e3,
              best_serve / best_decode);

  // The command-line decoder over the same streams, one process for all files (it writes each
  // decoded file beside its stream).
  const auto folder = std::filesystem::temp_directory_path() / ("norva-serve-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string command = "brotli -d -f -k";
  for (std::size_t i = 0; i < table.files.size(); ++i) {
    const auto path = folder / (std::to_string(i) + ".br");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(table.files[i].stored),
                                                static_cast<std::streamsize>(table.files[i].stored_size));
    command += " " + path.string();
  }
  command += " 2>&1";
  double best_cli = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      std::printf("brotli -d failed (is the brotli package installed?)\n");
      break;
    }
    best_cli = std::min(best_cli, seconds_since(start));
  }
  std::filesystem::remove_all(folder);
  std::printf("brotli -d over the same streams (files): %.1f ms  -> ratio %.3f\n", best_cli * 1e3, best_serve / best_cli);
  return 0;
}
