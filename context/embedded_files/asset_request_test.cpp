/*
 * Checks how URLs become names and keys, and that the embedded table and a walked folder give the
 * same answers. One list of cases runs through serve_asset twice, once per lookup, with expected
 * bodies read from the fixture folder on disk instead of being written out here. The other tests
 * compare the whole table with that folder, damage copies of its entries to force the fallbacks,
 * and build a small folder with links for the walk.
 */
#include "context/embedded_files/asset_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "context/embedded_files/folder_files.h"

namespace norva::context {

// Declared outside the unnamed namespace below: inside it, this would name a different function
// local to this file, and the link would fail.
const EmbeddedFileTable& fixture_web_files();

namespace {

constexpr std::string_view kOrigin = "app://norva";
const std::filesystem::path kDist = NORVA_FIXTURE_DIST;

// The key's leading "/" is cut off because joining an absolute path would replace kDist instead of
// extending it. The key must not be empty, as substr(1) would throw. A file that cannot be opened
// reads as an empty string, the same as a file without content.
std::string disk_bytes(std::string_view key) {
  std::ifstream in(kDist / std::filesystem::path(std::string(key.substr(1))), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ServeCase {
  std::string url;
  std::string served_key;  // the fixture file whose bytes answer
  std::string content_type;
  // Compared whole and in order; empty when the first key tried already finds the file.
  std::vector<std::string> debug_lines;
};

// The lines expected when only the entry page answers, in the order the keys are tried: for
// "login" that is login.html, login/index.html, then index.html. The name appears as taken from
// the URL, before "." segments or slashes are tidied into a key.
std::vector<std::string> three_fallbacks(const std::string& name) {
  return {"Asset `" + name + "` not found; fallback to " + name + ".html",
          "Asset `" + name + "` not found; fallback to " + name + "/index.html",
          "Asset `" + name + "` not found; fallback to index.html"};
}

const std::vector<ServeCase>& serve_cases() {
  static const std::vector<ServeCase> cases = {
      {"app://norva/", "/index.html", "text/html", {}},
      {"app://norva", "/index.html", "text/html", {}},
      {"app://norva/login", "/index.html", "text/html", three_fallbacks("login")},
      {"app://norva/section", "/index.html", "text/html", three_fallbacks("section")},
      {"app://norva/assets/index-C1uBwrIJ.js?v=3#top", "/assets/index-C1uBwrIJ.js", "text/javascript", {}},
      {"app://norva/ASSETS/INDEX-C1UBWRIJ.JS", "/index.html", "text/html", three_fallbacks("ASSETS/INDEX-C1UBWRIJ.JS")},
      {"app://norva/cesium/Widgets/", "/index.html", "text/html", three_fallbacks("cesium/Widgets")},
      {"app://norva/assets/index%2DC1uBwrIJ.js", "/assets/index-C1uBwrIJ.js", "text/javascript", {}},
      {"app://norva/cesium/Widgets/Images/NavigationHelp/Mouse.svg", "/cesium/Widgets/Images/NavigationHelp/Mouse.svg",
       "image/svg+xml", {}},
      {"app://norva/cesium/Assets/Textures/NaturalEarthII/tilemapresource.xml",
       "/cesium/Assets/Textures/NaturalEarthII/tilemapresource.xml", "text/xml", {}},
      {"app://norva/cesium/ThirdParty/draco_decoder.wasm", "/cesium/ThirdParty/draco_decoder.wasm", "application/wasm", {}},
      {"app://norva/assets/picture.bin", "/assets/picture.bin", "image/png", {}},
      {"app://norva/assets/logo-Cocxd563.png", "/assets/logo-Cocxd563.png", "image/png", {}},
      {"app://norva/cesium/Assets/approximateTerrainHeights.json", "/cesium/Assets/approximateTerrainHeights.json",
       "application/json", {}},
      {"app://norva/assets/index-CL1zM-UO.css", "/assets/index-CL1zM-UO.css", "text/css", {}},
      {"app://norva/assets/notes.txt", "/assets/notes.txt", "text/plain", {}},
      {"app://norva/favicon.svg", "/favicon.svg", "image/svg+xml", {}},
      {"app://norva/empty.js", "/empty.js", "text/javascript", {}},
      // Dot segments: "." is dropped, ".." stays in the key and finds nothing.
      {"app://norva/./assets//./index-C1uBwrIJ.js", "/assets/index-C1uBwrIJ.js", "text/javascript", {}},
      {"app://norva/assets/../index.html", "/index.html", "text/html", three_fallbacks("assets/../index.html")},
      {"app://norva/assets\\index-C1uBwrIJ.js", "/assets/index-C1uBwrIJ.js", "text/javascript", {}},
      // The stamp of the web build is no file of the front end.
      {"app://norva/.norva-web-stamp", "/index.html", "text/html", three_fallbacks(".norva-web-stamp")},
      // Another origin asks for nothing but the entry page.
      {"https://example.com/assets/index-C1uBwrIJ.js", "/index.html", "text/html", {}},
  };
  return cases;
}

// Only the lookup differs between callers, so a case that fails for one of them points at that
// source of files and not at the serving rules.
void check_cases(const AssetLookup& lookup) {
  for (const ServeCase& c : serve_cases()) {
    SCOPED_TRACE(c.url);
    const AssetAnswer answer = serve_asset(c.url, kOrigin, lookup);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.content_type, c.content_type);
    EXPECT_EQ(answer.debug_lines, c.debug_lines);
    // Compared inside EXPECT_TRUE so that a mismatch prints a size and not the bytes of an image
    // or a wasm module.
    EXPECT_TRUE(answer.body == disk_bytes(c.served_key)) << "served " << answer.body.size() << " bytes";
  }
}

TEST(EmbeddedFilesTest, AnswersEveryCaseFromTheEmbeddedTable) {
  check_cases([](std::string_view key) { return lookup_embedded_file(fixture_web_files(), key); });
}

TEST(EmbeddedFilesTest, AnswersEveryCaseFromAWalkedFolderAlike) {
  const FolderFiles folder = FolderFiles::walk(kDist);
  check_cases([&folder](std::string_view key) {
    // The walked folder holds the stamp; the build leaves it out of the table.
    if (key == "/.norva-web-stamp") return std::optional<std::string>();
    return folder.read(key);
  });
}

TEST(EmbeddedFilesTest, EveryFileOfTheFolderDecodesByteForByte) {
  const EmbeddedFileTable& table = fixture_web_files();
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kDist)) {
    if (!entry.is_regular_file()) continue;
    // Built the way the embedding tool builds its keys: "/" and the path relative to the folder,
    // with forward slashes.
    const std::string key = "/" + entry.path().lexically_relative(kDist).generic_string();
    if (key == "/.norva-web-stamp") continue;
    ++files;
    SCOPED_TRACE(key);
    const auto decoded = lookup_embedded_file(table, key);
    // Stops the test here, since the next line dereferences the result.
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == disk_bytes(key));
  }
  // The loop has shown that each file on disk is in the table; equal counts then rule out extra
  // entries.
  EXPECT_EQ(table.files.size(), files);
  // Incompressible bytes are stored as a stream a little larger than the file, and served whole.
  const EmbeddedFile* logo = find_embedded_file(table, "/assets/logo-Cocxd563.png");
  ASSERT_NE(logo, nullptr);
  EXPECT_GT(logo->stored_size, logo->decoded_size);
  EXPECT_EQ(lookup_embedded_file(table, "/assets/logo-Cocxd563.png")->size(), logo->decoded_size);
}

TEST(EmbeddedFilesTest, KeysMatchWholeAndExactly) {
  const EmbeddedFileTable& table = fixture_web_files();
  // Near misses: a missing slash, a cut or extended name, other case, a bare folder. The hash
  // leads each of them to some slot, so only the comparison with the stored key turns them away.
  for (const std::string_view key :
       {"", "/", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML", "/assets", "/assets/index-C1uBwrIJ.j"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(lookup_embedded_file(table, key));
  }
}

TEST(EmbeddedFilesTest, ACorruptStreamCountsAsMissing) {
  const EmbeddedFileTable& fixture = fixture_web_files();
  std::vector<EmbeddedFile> files(fixture.files.begin(), fixture.files.end());
  // Copied before the loop below shortens the bundle, so that this list gets the damaged entry
  // page as its only fault.
  std::vector<EmbeddedFile> truncated_entry_page = files;
  for (auto& file : files) {
    if (file.key == "/assets/index-C1uBwrIJ.js") file.stored_size /= 2;  // cut short
  }
  // The fixture's displacements still fit, because the keys, their order and their number are
  // unchanged.
  const EmbeddedFileTable table{files, fixture.displacements};
  const AssetAnswer bundle = serve_embedded_file(table, "app://norva/assets/index-C1uBwrIJ.js", kOrigin);
  EXPECT_EQ(bundle.content_type, "text/html");
  EXPECT_EQ(bundle.debug_lines, three_fallbacks("assets/index-C1uBwrIJ.js"));
  EXPECT_TRUE(bundle.body == disk_bytes("/index.html"));

  // A stream that decodes to other bytes than its recorded size is no file either.
  for (auto& file : truncated_entry_page) {
    // With a true size of N the record now says N + 1, so the buffer holds N + 2 bytes and two
    // stay unused where the decoder demands exactly one.
    if (file.key == "/index.html") ++file.decoded_size;
  }
  const EmbeddedFileTable without_entry{truncated_entry_page, fixture.displacements};
  const AssetAnswer missing = serve_embedded_file(without_entry, "app://norva/login", kOrigin);
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.content_type, "text/plain");
  EXPECT_EQ(missing.body, "asset not found: login");
}

TEST(EmbeddedFilesTest, NamesFromUrls) {
  struct Case {
    std::string_view url;
    std::string name;
  };
  const Case cases[] = {
      {"app://norva/a%20b", "a b"},
      {"app://norva/%E4%B8%AD", "\xE4\xB8\xAD"},
      {"app://norva/%FF%41", "\xEF\xBF\xBD" "A"},
      {"app://norva/%C3", "\xEF\xBF\xBD"},
      {"app://norva/%zz%4", "%zz%4"},
      {"app://norva//", ""},
      {"app://norva?x/y", "index.html"},
      {"app://norvaX/y", "/y"},
      {"", "index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(asset_name_from_url(c.url, kOrigin), c.name);
  }
  EXPECT_EQ(asset_key("a\\b/./c//../"), "/a/b/c/..");
}

TEST(EmbeddedFilesTest, WalkedFolderLeavesOutLinks) {
  const auto root = std::filesystem::temp_directory_path() / ("norva-folder-files-" + std::to_string(::getpid()));
  // Leftovers of an earlier run under the same process id would make create_symlink throw.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "web");
  std::ofstream(root / "secret.txt") << "secret";
  std::ofstream(root / "web" / "index.html") << "<html>";
  std::filesystem::create_symlink(root / "secret.txt", root / "web" / "link.txt");
  // This link leads back to the folder that contains "web", so a walk that followed it would meet
  // "web" again inside itself.
  std::filesystem::create_directory_symlink(root, root / "web" / "up");
  const FolderFiles folder = FolderFiles::walk(root / "web");
  EXPECT_EQ(folder.size(), 1U);
  EXPECT_EQ(folder.read("/index.html"), "<html>");
  EXPECT_FALSE(folder.read("/link.txt"));
  EXPECT_FALSE(folder.read("/up/secret.txt"));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace norva::context
