/*
 * Exercises export and reading together on real files in a scratch folder. Exported archives are
 * inspected through libzip and read back, while hand-made archives feed the reader names, sizes
 * and links that an export would not produce. The fixture creates the folder before each test and
 * removes it afterwards, so tests share no files.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <sstream>

#include "handler/wayline/kmz_export.h"
#include "handler/wayline/kmz_read.h"

namespace norva::handler::wayline {
namespace {
namespace fs = std::filesystem;

class KmzTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into this array, so it must be writable and not a pointer to
    // a literal.
    char base[] = "/tmp/norva_kmz_XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    root_ = base;
    data_ = root_ / "data";
    out_ = root_ / "out";
    fs::create_directories(out_);
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  struct Entry {
    std::string name;
    std::string bytes;
    bool deflate = false;
  };
  // Builds an archive with the given names unchanged, so entries such as "../x.kml" reach the
  // reader as they are.
  fs::path make_zip(const std::string& file, const std::vector<Entry>& entries) {
    const fs::path path = root_ / file;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(archive, nullptr);
    for (const auto& e : entries) {
      // The last argument 0 leaves the bytes owned by entries. libzip reads them during zip_close,
      // so entries must live until then.
      zip_source_t* source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
      const auto index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
      zip_set_file_compression(archive, index, e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    return path;
  }

  // Every file under the root, relative, outside the data folder's "temp".
  std::vector<std::string> files_outside_temp() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const std::string relative = entry.path().lexically_relative(root_).generic_string();
      // The input archives and the export folder are expected to be there, so they are left out
      // along with "data/temp".
      if (entry.is_regular_file() && relative.rfind("data/temp/", 0) != 0 && relative.find(".zip") == std::string::npos &&
          relative.rfind("out/", 0) != 0) {
        found.push_back(relative);
      }
    }
    return found;
  }

  fs::path root_, data_, out_;
};

TEST_F(KmzTest, AnExportStoresTheTemplateWithFixedDateAndAttributes) {
  ASSERT_TRUE(write_wayline_file("A", out_.string(), "<kml>long text</kml>", data_).ok());
  // The second, shorter text must replace the first completely; a tail of the longer one would
  // show in the staged file and in the archive.
  ASSERT_TRUE(write_wayline_file("A", out_.string(), "<kml/>", data_).ok());
  EXPECT_EQ(read(data_ / "temp" / "waylines" / "A" / "wpmz" / "template.kml"), "<kml/>");
  int code = 0;
  zip_t* archive = zip_open((out_ / "A.kmz").c_str(), ZIP_RDONLY, &code);
  ASSERT_NE(archive, nullptr);
  ASSERT_EQ(zip_get_num_entries(archive, 0), 2);
  const char* names[] = {"wpmz/", "wpmz/template.kml"};
  const std::uint32_t modes[] = {040755, 0100755};
  for (int i = 0; i < 2; ++i) {
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, i, 0, &stat), 0);
    EXPECT_STREQ(stat.name, names[i]);
    EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
    // DOS times carry no zone and libzip converts them as local time, so localtime_r gives back
    // the stored date.
    std::tm tm{};
    localtime_r(&stat.mtime, &tm);
    EXPECT_EQ(tm.tm_year + 1900, 1980);
    EXPECT_EQ(tm.tm_mon, 0);
    EXPECT_EQ(tm.tm_mday, 1);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    ASSERT_EQ(zip_file_get_external_attributes(archive, i, 0, &system, &attributes), 0);
    EXPECT_EQ(system, ZIP_OPSYS_UNIX);
    // Shifting down by 16 undoes the shift made at export and leaves the bare Unix mode.
    EXPECT_EQ(attributes >> 16, modes[i]);
  }
  zip_discard(archive);
  // Reading the export back closes the circle: the extracted copy lands in "temp/wpmz", apart from
  // the staged file under "temp/waylines".
  EXPECT_EQ(read(fs::path(*read_kmz_file((out_ / "A.kmz").string(), data_))), "<kml/>");
}

TEST_F(KmzTest, ExportFailuresAreAnsweredAndLeaveNoTemporary) {
  EXPECT_FALSE(write_wayline_file("A", (root_ / "missing").string(), "<kml/>", data_).ok());
  // A folder standing at the output path must make the export fail and must itself survive, as
  // checked at the end.
  fs::create_directories(out_ / "B.kmz");
  EXPECT_FALSE(write_wayline_file("B", out_.string(), "<kml/>", data_).ok());
  for (const char* bad : {"../A", "a/b", "..", "", "c:", "a:b"}) {
    EXPECT_FALSE(write_wayline_file(bad, out_.string(), "<kml/>", data_).ok()) << bad;
  }
  // Lists everything left in the output folder, so a forgotten temporary file of any name would
  // break the comparison.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(out_)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"B.kmz"});
  EXPECT_TRUE(fs::is_directory(out_ / "B.kmz"));
  // Unchecked, the name "../A" would have staged its files here, as "temp/waylines/../A" is
  // "temp/A".
  EXPECT_FALSE(fs::exists(data_ / "temp" / "A"));
}

TEST_F(KmzTest, ReadingTakesTheFirstKmlAndKeepsEverythingInsideTemp) {
  struct Case {
    std::string what;
    std::vector<Entry> entries;
    // An empty path marks a case that must fail; want_bytes then holds the error text instead of
    // the file's contents.
    std::string want_relative;  // under data/temp, or the failure text
    std::string want_bytes;
  };
  const std::string temp = (data_ / "temp").string() + "/";
  const Case cases[] = {
      {"two kml", {{"readme.txt", "r"}, {"a/first.kml", "1"}, {"second.kml", "2"}}, "a/first.kml", "1"},
      {"deflated", {{"doc.kml", std::string(5000, 'k'), true}}, "doc.kml", std::string(5000, 'k')},
      {"upper-case extension only", {{"doc.KML", "x"}}, "", "No kml file found in kmz"},
      {"parent components", {{"../x.kml", "p"}}, "x.kml", "p"},
      {"absolute", {{"/abs/y.kml", "a"}}, "abs/y.kml", "a"},
      {"oversized", {{"big.kml", std::string(2000, 'b'), true}}, "", "kml entry larger than 1000 bytes"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path kmz = make_zip("case" + std::to_string(n++) + ".zip", c.entries);
    // The limit is 1000 bytes, raised to 11000 for the "deflated" case: its 5000 bytes must pass,
    // while the 2000 of "oversized" must not, however small they are when compressed.
    const auto got = extract_kml_from_kmz(kmz.string(), data_, 1000 + (c.what == "deflated" ? 10000 : 0));
    if (c.want_relative.empty()) {
      ASSERT_FALSE(got.ok()) << c.what;
      EXPECT_EQ(got.error(), c.want_bytes) << c.what;
    } else {
      ASSERT_TRUE(got.ok()) << c.what << ": " << got.error();
      EXPECT_EQ(*got, temp + c.want_relative) << c.what;
      EXPECT_EQ(read(*got), c.want_bytes) << c.what;
    }
  }
  // The refused entry must not appear under its final name, not even in part.
  EXPECT_FALSE(fs::exists(data_ / "temp" / "big.kml"));
  EXPECT_EQ(files_outside_temp(), std::vector<std::string>{});
}

TEST_F(KmzTest, LinksAtTheTargetOrOnTheWayAreNeverWrittenThrough) {
  fs::create_directories(data_ / "temp");
  const fs::path precious = root_ / "precious.txt";
  std::ofstream(precious) << "keep";
  fs::create_symlink(precious, data_ / "temp" / "doc.kml");
  // "up" leads out of "temp" to the root, so an entry below it would land at the root if the link
  // were followed.
  fs::create_directory_symlink(root_, data_ / "temp" / "up");
  // The extraction succeeds, but by replacing the link: the file it pointed to keeps its text and
  // "doc.kml" is a link no more.
  const auto at_link = extract_kml_from_kmz(make_zip("l.zip", {{"doc.kml", "new"}}).string(), data_);
  ASSERT_TRUE(at_link.ok()) << at_link.error();
  EXPECT_EQ(read(precious), "keep");
  EXPECT_FALSE(fs::is_symlink(data_ / "temp" / "doc.kml"));
  const auto through = extract_kml_from_kmz(make_zip("u.zip", {{"up/precious.txt.kml", "x"}}).string(), data_);
  EXPECT_FALSE(through.ok());
  EXPECT_FALSE(fs::exists(root_ / "precious.txt.kml"));
}

TEST_F(KmzTest, NotAnArchiveIsAnsweredWithThePrefix) {
  std::ofstream(root_ / "plain.kmz") << "not a zip";
  const auto got = read_kmz_file((root_ / "plain.kmz").string(), data_);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().rfind("asset not found: ", 0), 0u) << got.error();
  // The wording after the prefix comes from libzip, so the test only asks that there is some.
  EXPECT_GT(got.error().size(), std::string("asset not found: ").size());
}

}  // namespace
}  // namespace norva::handler::wayline
