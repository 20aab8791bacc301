// Fuzzes the settings.json reader with its token handling. An input starting with a zero byte is a
// token blob placed in an otherwise valid file; any other input is the whole file. Whatever it
// holds, the reader gives a record or a failure text; a record that reads is saved (its token
// protected) and reads back equal, and the saved token is never the plain one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/codec/codec.h"
#include "config/codec/writer.h"
#include "settings_store/settings_file.h"

namespace {

// A data folder of this process, removed when it ends.
struct DataFolder {
  DataFolder() : path(std::filesystem::temp_directory_path() / ("norva_settings_fuzz_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(norva::settings_store::user_settings_folder(path));
  }
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

const std::filesystem::path& data_dir() {
  static const DataFolder folder;
  return folder.path;
}

void write_file(std::string_view text) {
  std::FILE* file = std::fopen(norva::settings_store::user_settings_file(data_dir()).c_str(), "wb");
  if (file == nullptr) __builtin_trap();
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!input.empty() && input.front() == '\0') {
    std::string file = R"({"language":"CN","theme":"","skip_login":false,"user_info":{"id":1,"token":)";
    norva::codec::append_json_string(file, input.substr(1));
    file += R"(,"role":0}})";
    write_file(file);
  } else {
    write_file(input);
  }
  const auto read = norva::settings_store::read_user_config_file(data_dir());
  if (!read.ok()) {
    if (read.error().empty()) __builtin_trap();
    return 0;
  }
  const auto saved = norva::settings_store::user_config_file_text(data_dir(), *read);
  if (!saved.ok()) __builtin_trap();
  const auto stored = norva::codec::read_text<norva::UserConfig>(*saved);
  if (!stored.ok() || stored->user_info.has_value() != read->user_info.has_value()) __builtin_trap();
  if (stored->user_info && stored->user_info->token == read->user_info->token) __builtin_trap();
  write_file(*saved);
  const auto back = norva::settings_store::read_user_config_file(data_dir());
  if (!back.ok() || !(*back == *read)) __builtin_trap();
  return 0;
}
