/*
 * Fetches the update manifest, decides whether it offers a later version, and downloads, verifies
 * and installs the package. check_for_update is the query alone; download_and_install runs it
 * again and then goes through download, signature check and installer in that order, stopping at
 * the first failure. The signature check must stay between the other two, since it is what keeps
 * an unverified file from the installer. Errors from the lower layers get a prefix that names the
 * step. The package exists on disk only for the length of one call.
 */
#include "handler/updater/software_update.h"

#include <chrono>
#include <string>
#include <system_error>

#include "handler/checked_get/checked_get.h"
#include "handler/updater/minisign.h"
#include "platform/process/process.h"

namespace norva::handler::updater {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kManifestLimit = 1 << 20;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Shared by the manifest and package requests, so both are held to HTTPS and use the same limits
// and CA file.
checked_get::GetOptions get_options(const UpdateSettings& settings) {
  return {.limits = checked_get::limits_from_environment("NORVA_UPDATE"), .https_only = true, .ca_file = settings.ca_file};
}

Error step_failure(const char* step, const std::string& reason) { return Error{std::string(step) + ": " + reason}; }

Result<UpdateManifest> fetch_manifest(const UpdateSettings& settings) {
  if (settings.endpoint.empty()) return Error{"no update endpoint configured"};
  std::string text;
  // The manifest is collected in memory through the body callback, which captures `text` by
  // reference; `text` therefore has to live until checked_get returns.
  checked_get::GetSink sink{.head = {},
                            .body = [&text](std::string_view bytes) -> std::optional<std::string> {
                              // Tested before the append, so `text` never grows past 1,048,576
                              // bytes, however the pieces are cut.
                              if (text.size() + bytes.size() > kManifestLimit) return "the manifest is larger than 1 MiB";
                              text.append(bytes);
                              return std::nullopt;
                            },
                            .cancelled = {}};
  if (auto got = checked_get::checked_get(settings.endpoint, get_options(settings), sink); !got) {
    return step_failure("update check failed", got.error());
  }
  auto manifest = parse_update_manifest(text);
  if (!manifest) return step_failure("update check failed", manifest.error());
  return manifest;
}

// The last path component of the package's address when it is a plain file name, else a fixed one.
std::string package_name(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken.
  std::string name = path.substr(path.rfind('/') + 1);
  // The name comes from the manifest and is joined to a local folder. With no slash and no leading
  // dot, ".." can't lead out of that folder. A name such as "p%20q.deb" falls back to the fixed
  // one because of the '%'.
  const bool plain = !name.empty() && name.size() <= 100 && !name.starts_with('.') &&
                     name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") ==
                         std::string::npos;
  return plain ? name : "update.pkg";
}

Result<void> download_package(const UpdateSettings& settings, const std::string& url, const fs::path& file,
                              const InstallEvents& events) {
  // Bytes received but not yet passed to events.progress. Reports carry differences, not totals,
  // so after a successful download they add up to all bytes received.
  std::uint64_t unreported = 0;
  auto last_report = Clock::now();
  checked_get::GetSink observer{
      .head =
          [&events, &last_report](std::uint64_t total) {
            // Restarts the interval when the head arrives, so the time spent connecting does not
            // count towards the first report.
            last_report = Clock::now();
            // A total of 0 is passed on as an unknown length.
            if (events.started) events.started(total == 0 ? std::nullopt : std::optional<std::uint64_t>(total));
          },
      .body = [&](std::string_view bytes) -> std::optional<std::string> {
        unreported += bytes.size();
        // Pieces of 65536 bytes at 30, 70 and 110 ms after the head give one report of 196608
        // bytes at 110 ms; the first two only add to the count.
        if (const auto now = Clock::now(); now - last_report >= kProgressInterval) {
          last_report = now;
          if (events.progress) events.progress(unreported);
          unreported = 0;
        }
        return std::nullopt;
      },
      .cancelled = {}};
  if (auto got = checked_get::checked_get_to_file(url, get_options(settings), file, observer); !got) {
    return step_failure("update download failed", got.error());
  }
  // Delivers what came in after the last interval. A package that arrives in under 100 ms gets its
  // only report here.
  if (unreported > 0 && events.progress) events.progress(unreported);
  if (events.finished) events.finished();
  return {};
}

Result<void> verify_package(const UpdateSettings& settings, const UpdateManifest& manifest, const fs::path& file) {
  // A missing key is a failure, not a reason to skip the check.
  if (settings.pubkey.empty()) return Error{"update verification failed: no update public key configured"};
  // The setting is Base64 around a whole key file, whose key line is Base64 again, so it is
  // decoded here and once more in the parser. The manifest's signature is wrapped the same way.
  // The key comes from the settings only, so a manifest can't bring its own.
  auto key_text = decode_base64(settings.pubkey);
  if (!key_text) return step_failure("update verification failed", "public key: " + key_text.error());
  auto key = parse_minisign_key(*key_text);
  if (!key) return step_failure("update verification failed", key.error());
  auto signature_text = decode_base64(manifest.signature);
  if (!signature_text) return step_failure("update verification failed", "signature: " + signature_text.error());
  auto signature = parse_minisign_signature(*signature_text);
  if (!signature) return step_failure("update verification failed", signature.error());
  if (auto verified = verify_minisign(*key, *signature, file); !verified) {
    return step_failure("update verification failed", verified.error());
  }
  return {};
}

Result<void> run_installer(const UpdateSettings& settings, const fs::path& file) {
  auto words = parse_installer(settings.installer);
  if (!words) return step_failure("update install failed", words.error());
  // The first word is the program and the rest its leading arguments; front() relies on the parsed
  // list holding at least one word.
  platform::ProcessOptions options{.program = words->front(),
                                   .args = {words->begin() + 1, words->end()},
                                   .working_dir = std::nullopt,
                                   .stdin_mode = platform::StreamMode::kNull,
                                   .stdout_mode = platform::StreamMode::kNull,
                                   .stderr_mode = platform::StreamMode::kPipe};
  // Added as one separate argument after the split, so blanks in the folder's path can't break it
  // into several.
  options.args.push_back(file.string());
  auto child = platform::ChildProcess::start(options);
  if (!child) return step_failure("update install failed", child.error());
  // Read before waiting: an installer that fills the stderr pipe would otherwise block on its
  // write while this side waits for its end.
  const auto output = child->read_to_end();
  const auto status = child->wait();
  if (status.exited_normally()) return {};
  std::string reason = status.signal != 0 ? "the installer was ended by signal " + std::to_string(status.signal)
                                          : "the installer ended with status " + std::to_string(status.code);
  // Only the first 2000 bytes of stderr go into the error, with line ends at the tail removed so
  // that the message closes cleanly.
  std::string said = output.err.substr(0, 2000);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
  if (!said.empty()) reason += ": " + said;
  return step_failure("update install failed", reason);
}

}  // namespace

Result<std::optional<UpdateManifest>> check_for_update(const UpdateSettings& settings) {
  auto manifest = fetch_manifest(settings);
  if (!manifest) return Error{manifest.error()};
  auto newer = is_newer_version(manifest->version, kInstalledVersion);
  if (!newer) return step_failure("update check failed", newer.error());
  // An empty optional means the check worked and found nothing later; errors are kept for checks
  // that failed.
  if (!*newer) return std::optional<UpdateManifest>();
  return std::optional<UpdateManifest>(std::move(*manifest));
}

Result<void> download_and_install(const UpdateSettings& settings, const fs::path& folder, const InstallEvents& events) {
  // The manifest is fetched anew, so what gets installed is the offer at this moment, which may
  // differ from the one an earlier check returned.
  auto offer = check_for_update(settings);
  if (!offer) return Error{offer.error()};
  if (!*offer) return Error{"no update available: the offered version is not later than " + std::string(kInstalledVersion)};
  // Refers into `offer`, which lives until the function returns.
  const UpdateManifest& manifest = **offer;

  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return step_failure("update download failed", "cannot create " + folder.string() + ": " + error.message());
  const fs::path file = folder / package_name(manifest.url);
  // Set up before the download, so a partial file is removed as well. On success it runs after
  // run_installer has waited for the installer's end. The error_code form of remove keeps the
  // destructor from throwing.
  struct Remove {
    fs::path file;
    ~Remove() {
      std::error_code ignored;
      fs::remove(file, ignored);
    }
  } remove{file};

  if (auto downloaded = download_package(settings, manifest.url, file, events); !downloaded) return downloaded;
  if (auto verified = verify_package(settings, manifest, file); !verified) return verified;
  return run_installer(settings, file);
}

}  // namespace norva::handler::updater
