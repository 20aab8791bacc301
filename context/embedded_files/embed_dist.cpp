// norva-embed-dist: turns a front-end folder into the program's embedded file table.
//
//   norva-embed-dist --dist DIR --out DIR --name PREFIX --function NAMESPACE::FUNCTION
//
// Writes OUT/PREFIX.S (the brotli streams, pulled in by .incbin) and OUT/PREFIX.cpp (the keys, sizes
// and perfect-hash displacements, and FUNCTION returning the table). Streams are kept under
// OUT/PREFIX-blobs with a list of the files they came from: a file whose size and modification time
// are unchanged is not compressed again, and outputs whose text is unchanged are not rewritten, so
// an unchanged folder rebuilds nothing. A missing folder gives a table with one placeholder page.
#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "context/embedded_files/key_hash.h"

namespace fs = std::filesystem;

namespace {

// The stamp the front-end build writes when it has finished; it is no file of the front end.
constexpr std::string_view kStampName = ".norva-web-stamp";

struct Options {
  fs::path dist;
  fs::path out;
  std::string name;
  std::string function;
};

struct Source {
  std::string key;
  fs::path path;             // empty for the placeholder page
  std::uintmax_t size = 0;
  std::int64_t mtime = 0;
  int quality = 0;
  fs::path blob;
  std::uintmax_t stored_size = 0;
  bool reuse = false;
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--dist") options.dist = argv[i + 1];
    else if (flag == "--out") options.out = argv[i + 1];
    else if (flag == "--name") options.name = argv[i + 1];
    else if (flag == "--function") options.function = argv[i + 1];
    else return std::nullopt;
  }
  if (argc % 2 == 0 || options.out.empty() || options.name.empty() || options.function.empty()) return std::nullopt;
  return options;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes only when the text differs, so that the build sees no change for an unchanged table.
void write_if_changed(const fs::path& path, const std::string& text) {
  std::error_code error;
  if (fs::exists(path, error) && read_file(path) == text) return;
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

// Large files are compressed at a lower quality, which is many times faster and a few per cent
// larger; small ones at the best.
int quality_for(std::uintmax_t size) { return size > (1U << 20) ? 9 : 11; }

std::string compress(const std::string& bytes, int quality) {
  const int window = bytes.size() > (1U << 22) ? 24 : 22;
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) size = bytes.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(quality, window, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli could not compress a file");
  }
  out.resize(size);
  return out;
}

std::string placeholder_page(const fs::path& dist) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"UTF-8\"><title>NORVA Data Manager</title></head>\n"
         "<body><p>The front end was not built: its folder " +
         dist.string() + " did not exist when this program was built.</p></body>\n</html>\n";
}

std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The blob list: key, size, modification time, quality and stored size of each stream kept.
using Cache = std::map<std::string, Source>;

Cache read_cache(const fs::path& file) {
  Cache cache;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Source source;
    std::string blob;
    if (std::getline(fields, source.key, '\t') && fields >> source.size >> source.mtime >> source.quality >>
                                                       source.stored_size) {
      cache.emplace(source.key, source);
    }
  }
  return cache;
}

void write_cache(const fs::path& file, const std::vector<Source>& sources) {
  std::string text;
  for (const Source& s : sources) {
    if (s.path.empty() || s.key.find_first_of("\t\n") != std::string::npos) continue;
    text += s.key + '\t' + std::to_string(s.size) + ' ' + std::to_string(s.mtime) + ' ' + std::to_string(s.quality) +
            ' ' + std::to_string(s.stored_size) + '\n';
  }
  write_if_changed(file, text);
}

std::vector<Source> collect(const Options& options, const fs::path& blobs) {
  std::vector<Source> sources;
  std::error_code error;
  if (!fs::is_directory(options.dist, error)) return sources;
  for (fs::recursive_directory_iterator it(options.dist, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const std::string relative = it->path().lexically_relative(options.dist).generic_string();
    if (relative == kStampName) continue;
    Source source;
    source.key = "/" + relative;
    source.path = it->path();
    source.size = it->file_size();
    source.mtime = std::chrono::duration_cast<std::chrono::nanoseconds>(it->last_write_time().time_since_epoch()).count();
    source.quality = quality_for(source.size);
    source.blob = blobs / (hex(norva::context::key_hash(source.key, 0x5eed)) + ".br");
    sources.push_back(std::move(source));
  }
  if (error) throw std::runtime_error("cannot read " + options.dist.string() + ": " + error.message());
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.key < b.key; });
  return sources;
}

void compress_all(std::vector<Source>& sources, const fs::path& dist) {
  std::vector<Source*> work;
  for (Source& s : sources) {
    if (!s.reuse) work.push_back(&s);
  }
  // Largest first, so that the big bundles do not end the run alone.
  std::sort(work.begin(), work.end(), [](const Source* a, const Source* b) { return a->size > b->size; });
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < workers; ++t) {
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < work.size(); i = next++) {
        Source& s = *work[i];
        try {
          const std::string bytes = s.path.empty() ? placeholder_page(dist) : read_file(s.path);
          s.size = bytes.size();
          const std::string stored = compress(bytes, s.quality);
          s.stored_size = stored.size();
          std::ofstream out(s.blob, std::ios::binary | std::ios::trunc);
          out << stored;
          if (!out) throw std::runtime_error("cannot write " + s.blob.string());
        } catch (const std::exception& e) {
          std::cerr << "norva-embed-dist: " << s.key << ": " << e.what() << '\n';
          failed = true;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  if (failed) throw std::runtime_error("compression failed");
}

// One displacement per bucket such that every key lands in a slot of its own.
std::vector<std::uint32_t> place_keys(const std::vector<Source>& sources, std::vector<std::size_t>& slot_of) {
  const std::size_t n = sources.size();
  const std::size_t bucket_count = n / 5 + 1;
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[norva::context::key_bucket(sources[i].key, bucket_count)].push_back(i);
  std::vector<std::size_t> order(bucket_count);
  for (std::size_t b = 0; b < bucket_count; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });
  std::vector<bool> taken(n, false);
  std::vector<std::uint32_t> displacements(bucket_count, 0);
  slot_of.assign(n, 0);
  for (const std::size_t b : order) {
    if (buckets[b].empty()) continue;
    for (std::uint32_t d = 1;; ++d) {
      if (d == 0) throw std::runtime_error("no displacement places every key");
      std::vector<std::size_t> slots;
      bool fits = true;
      for (const std::size_t i : buckets[b]) {
        const std::size_t slot = norva::context::key_slot(sources[i].key, d, n);
        if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
          fits = false;
          break;
        }
        slots.push_back(slot);
      }
      if (!fits) continue;
      for (std::size_t k = 0; k < slots.size(); ++k) {
        taken[slots[k]] = true;
        slot_of[buckets[b][k]] = slots[k];
      }
      displacements[b] = d;
      break;
    }
  }
  return displacements;
}

std::string c_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\' || c == '?') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::uint64_t content_hash(const std::string& bytes) { return norva::context::key_hash(bytes, 1); }

void write_outputs(const Options& options, const std::vector<Source>& sources) {
  std::vector<std::size_t> slot_of;
  const auto displacements = place_keys(sources, slot_of);
  const std::string prefix = options.name;

  std::string assembly = "/* Generated by norva-embed-dist: the brotli streams of the embedded files. */\n";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Source& s = sources[i];
    const std::string symbol = prefix + "_blob_" + std::to_string(i);
    std::string path = fs::absolute(s.blob).string();
    std::string quoted;
    for (const char c : path) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    // The stream's hash makes the text change whenever a stream does, so the file is assembled again.
    assembly += "/* " + std::to_string(s.stored_size) + " " + hex(content_hash(read_file(s.blob))) + " */\n";
    assembly += "  .section .rodata." + prefix + ",\"a\"\n  .globl " + symbol + "\n  .type " + symbol +
                ", @object\n" + symbol + ":\n  .incbin \"" + quoted + "\"\n  .size " + symbol + ", " +
                std::to_string(s.stored_size) + "\n";
  }
  assembly += "  .section .note.GNU-stack,\"\",@progbits\n";

  std::vector<std::size_t> by_slot(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) by_slot[slot_of[i]] = i;
  std::string code = "// Generated by norva-embed-dist from the front-end folder: do not edit.\n"
                     "#include <cstdint>\n\n#include \"context/embedded_files/embedded_file_table.h\"\n\n"
                     "extern \"C\" {\n";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    code += "extern const unsigned char " + prefix + "_blob_" + std::to_string(i) + "[];\n";
  }
  code += "}\n\nnamespace {\n\nconstexpr norva::context::EmbeddedFile kFiles[] = {\n";
  for (const std::size_t i : by_slot) {
    const Source& s = sources[i];
    code += "    {" + c_string(s.key) + ", " + prefix + "_blob_" + std::to_string(i) + ", " +
            std::to_string(s.stored_size) + ", " + std::to_string(s.size) + "},\n";
  }
  code += "};\n\nconstexpr std::uint32_t kDisplacements[] = {";
  for (std::size_t b = 0; b < displacements.size(); ++b) code += (b % 12 == 0 ? "\n    " : " ") + std::to_string(displacements[b]) + ",";
  code += "\n};\n\n}  // namespace\n\n";
  const std::size_t split = options.function.rfind("::");
  const std::string ns = split == std::string::npos ? "" : options.function.substr(0, split);
  const std::string function = split == std::string::npos ? options.function : options.function.substr(split + 2);
  if (!ns.empty()) code += "namespace " + ns + " {\n\n";
  code += "const norva::context::EmbeddedFileTable& " + function +
          "() {\n  static constexpr norva::context::EmbeddedFileTable kTable{kFiles, kDisplacements};\n  return kTable;\n}\n";
  if (!ns.empty()) code += "\n}  // namespace " + ns + "\n";

  write_if_changed(options.out / (prefix + ".S"), assembly);
  write_if_changed(options.out / (prefix + ".cpp"), code);
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << "usage: norva-embed-dist --dist DIR --out DIR --name PREFIX --function NAMESPACE::FUNCTION\n";
    return 2;
  }
  try {
    const fs::path blobs = options->out / (options->name + "-blobs");
    fs::create_directories(blobs);
    std::vector<Source> sources = collect(*options, blobs);
    if (sources.empty()) {
      Source placeholder;
      placeholder.key = "/index.html";
      placeholder.quality = 11;
      placeholder.blob = blobs / "placeholder.br";
      sources.push_back(placeholder);
      std::cerr << "norva-embed-dist: " << options->dist.string()
                << " does not exist or holds no files: the program carries a placeholder page\n";
    }
    const fs::path cache_file = blobs / "files.tsv";
    const Cache cache = read_cache(cache_file);
    std::size_t redone = 0;
    for (Source& s : sources) {
      const auto found = cache.find(s.key);
      std::error_code error;
      s.reuse = !s.path.empty() && found != cache.end() && found->second.size == s.size &&
                found->second.mtime == s.mtime && found->second.quality == s.quality &&
                fs::file_size(s.blob, error) == found->second.stored_size && !error;
      if (s.reuse) s.stored_size = found->second.stored_size;
      else ++redone;
    }
    const auto start = std::chrono::steady_clock::now();
    compress_all(sources, options->dist);
    write_cache(cache_file, sources);
    write_outputs(*options, sources);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cerr << "norva-embed-dist: " << sources.size() << " files, " << redone << " compressed in " << seconds
              << " s\n";
  } catch (const std::exception& e) {
    std::cerr << "norva-embed-dist: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
