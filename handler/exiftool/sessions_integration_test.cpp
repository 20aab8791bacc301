// The sessions and the position write job against the real ExifTool, with photos made by the
// fixture script: every tag read back as the builders' rules say, and the outcome of each photo
// taken from ExifTool's own report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <stop_token>
#include <thread>

#include "handler/camera_configs/camera_configs.h"
#include "handler/exiftool/exiftool_test_support.h"
#include "handler/exiftool/geotag_expectations.h"
#include "handler/exiftool/pos_exif_job.h"
#include "handler/exiftool/sessions.h"
#include "handler/exiftool/tag_builders.h"

namespace norva::handler::exiftool {
namespace {

using nlohmann::json;
using testing::ClockWindow;
using testing::child_processes;
using testing::expect_tags;
using testing::file_bytes;
using testing::make_photos;
using testing::pixels_of;
using testing::read_tags;
using testing::RecordingSink;
using testing::tag;
using testing::text;

// This model ties the tests together: config_row() stores its row under it and the position job is
// started with it, so the job finds a configuration unless a test empties the table.
constexpr CameraModel kModel = CameraModel::NORVAT587PRO;
// The clock stands still, so a written time can be compared as exact text. The second number is
// nanoseconds: 5 must come back as ".000000005" at the end of the time.
const Clock kClock = [] { return Instant{1715000000, 5}; };  // 2024-05-06 12:53:20 UTC
// Both ends are the same second because the clock does not move; a tag with any other time falls
// outside the window.
constexpr ClockWindow kClockWindow{1715000000, 1715000000};

FilterPos row_of(std::size_t i, const std::filesystem::path& photo) { return testing::table_row(i, photo.string()); }

// The id is the character code of the first letter of the name, so "q" gives 113 and "h" gives
// 104. Names passed together need different first letters, or two lenses share an id. Apart from
// id, name and focal length the lenses are identical.
OpticalProperties lens(const char* name, double focal) {
  OpticalProperties out;
  out.id = static_cast<std::uint32_t>(name[0]);
  out.name = name;
  out.image_dimensions = {6000, 4000};
  out.camera_model_type = "Perspective";
  out.camera_model_band = "Visible";
  out.sensor_size = 35.9;
  out.focal_length = focal;
  out.distortion = {0.01, -0.02, 0.003, 0.0004, -0.0005, false};
  out.principal_point = {3010.5, 1990.25};
  out.aspect_ratio = 1;
  return out;
}

// Five different first letters give five different ids. The same list goes to the job and into the
// expected camera information, so both sides must keep taking it from here.
std::vector<OpticalProperties> lenses() {
  return {lens("q", 25), lens("y", 25.5), lens("x", 8.8), lens("h", 26), lens("z", 26.5)};
}

// The row is used twice: in the configuration table that the job reads, and in the Norvainfo from
// which the expected tags are worked out. A value changed here therefore changes both sides
// together.
CameraConfig config_row() {
  CameraConfig config;
  config.model = kModel;
  config.sensor_width = 35.9;
  config.sensor_height = 24;
  config.focal_length = 35;
  config.focal_length35mm = 4.5;
  config.write_pos = false;
  return config;
}

// Only the clock is replaced. Everything else stays as the job's default services provide it, so
// the tests still start the real ExifTool.
PosExifServices test_services() {
  PosExifServices services = default_pos_exif_services(runtime::AppHandle{});
  services.clock = kClock;
  return services;
}

// The sink receives the application's events, and the tests also hand it to the job as its
// progress channel. It keeps the two apart as `events` and `channel`, which lets a test require
// silence on one and messages on the other.
runtime::AppHandle app_with(const std::shared_ptr<RecordingSink>& sink, const std::filesystem::path& data) {
  runtime::AppHandle app;
  app.events = sink;
  auto paths = std::make_shared<runtime::AppPaths>();
  paths->data_dir = data;
  app.paths = paths;
  app.runtime = std::make_shared<runtime::TaskRuntime>();
  return app;
}

class PosExifJobTest : public testing::ScratchTest {
 protected:
  // The zone is fixed because the written time is local time as text, and tzset() makes the C
  // library take up the changed variable. Without it the expected "12:53:20" would depend on the
  // machine.
  void SetUp() override {
    ScratchTest::SetUp();
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The table is shared by the whole process, so it is filled again before each test. Otherwise
    // the test that empties it would make a later one fail.
    camera_configs::camera_configs().replace({config_row()});
  }
};

// A whole in-place run: sixty photos with one row switched off, checked for tags, image data,
// leftover files, progress counts and processes.
TEST_F(PosExifJobTest, SixtyRowsInPlaceInTwoSessions) {
  std::vector<std::string> names;
  std::vector<std::string> with_gps;
  for (std::size_t i = 0; i < 60; ++i) {
    names.push_back("flight/p" + std::to_string(i) + ".JPG");
    // Photos 5, 11, 17 and so on up to 59 get GPS tags of their own, ten in all. The same
    // remainder is used below to tell which photos must still have a GPSSpeed.
    if (i % 6 == 5) with_gps.push_back(names.back());
  }
  make_photos(dir_, names, with_gps);
  std::vector<FilterPos> rows;
  std::vector<std::string> pixels;
  // The pixels are taken before the job starts, because writing in place leaves no original to
  // compare with afterwards.
  for (std::size_t i = 0; i < 60; ++i) {
    rows.push_back(row_of(i, dir_ / names[i]));
    pixels.push_back(pixels_of(dir_ / names[i]));
  }
  // A row with `copy` off is to be passed over without counting as a failure: 60 rows give 59
  // written and 0 failed, and photo 7 must keep every byte.
  rows[7].copy = false;
  const std::string untouched = file_bytes(dir_ / names[7]);
  auto sink = std::make_shared<RecordingSink>();
  const runtime::AppHandle app = app_with(sink, dir_ / "data");
  const PosExifJobOutcome outcome = start_pos_exif_job(app, "M300", "SN0A17", lenses(), rows,
                                                       runtime::Channel{7, sink}, kModel, false, test_services());
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.written, 59u);
  EXPECT_EQ(outcome.failed, 0u) << outcome.first_reason;
  Norvainfo info;
  info.model = camera_model_display_name(kModel);
  info.sn = "SN0A17";
  info.opts = lenses();
  info.camera_config = config_row();
  // The folder is read once and the result is looked up by bare file name, so "flight/p12.JPG" is
  // found under "p12.JPG".
  const auto all_tags = testing::read_folder_tags(dir_ / "flight");
  for (std::size_t i = 0; i < 60; ++i) {
    if (i == 7) continue;
    const json tags = all_tags.at(std::filesystem::path(names[i]).filename().string());
    expect_tags(tags, rows[i], info, kClockWindow, names[i]);
    EXPECT_TRUE(text(tag(tags, "XMP-norva", "NorvaData")).ends_with(" 12:53:20.000000005")) << names[i];
    // The camera's own GPS tags stay beside the rewritten position.
    EXPECT_EQ(tag(tags, "GPS", "GPSSpeed").has_value(), i % 6 == 5) << names[i];
    EXPECT_EQ(pixels_of(dir_ / names[i]), pixels[i]) << names[i];
  }
  EXPECT_EQ(file_bytes(dir_ / names[7]), untouched);
  // A backup such as "p0.JPG_original" has the extension ".JPG_original", so this one comparison
  // catches ExifTool's backups as well as temporaries.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / "flight")) {
    EXPECT_TRUE(entry.path().extension() == ".JPG") << "left behind: " << entry.path();
  }
  std::uint64_t sum = 0;
  int remainders = 0;
  // Each channel message must be a plain number, as stoull throws on other text. The numbers are
  // steps and not running totals, so together they make 59. Values under ten are counted as
  // remainders, and a message of 0 would count as one too.
  for (const std::string& message : sink->channel) {
    const std::uint64_t n = std::stoull(message);
    sum += n;
    remainders += n < 10;
  }
  EXPECT_EQ(sum, 59u);
  EXPECT_EQ(remainders, 2);
  // The end is told by the job's caller, once it knows the whole outcome.
  EXPECT_TRUE(sink->events.empty());
  EXPECT_TRUE(child_processes().empty());
}

// Texts that would break the argument stream or the packet, and paths ExifTool would misread.
TEST_F(PosExifJobTest, HostileTextsAndPathsInNewNameMode) {
  // Each case brings a group text, a folder, a file name and whether the photo should be written.
  // The expected totals are derived from the cases, so a new case needs no change here.
  const std::vector<testing::HostileCase> cases = testing::hostile_cases();
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < cases.size(); ++i) sources.push_back("src/s" + std::to_string(i) + ".JPG");
  make_photos(dir_, sources);
  std::vector<FilterPos> rows;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Every case starts from the same table row, number 2, so that a different result can only
    // come from the case's own texts or its photo.
    FilterPos row = row_of(2, dir_ / sources[i]);
    row.group_name = cases[i].group;
    row.directory = (dir_ / "out" / cases[i].folder).string();
    row.file_name = cases[i].file;
    // The target folder is made for refused cases too, so a missing target there means that the
    // photo was refused and not that its folder was absent.
    std::filesystem::create_directories(*row.directory);
    rows.push_back(row);
  }
  auto sink = std::make_shared<RecordingSink>();
  const PosExifJobOutcome outcome = start_pos_exif_job(app_with(sink, dir_ / "data"), "M300", "SN0A17", lenses(), rows,
                                                       runtime::Channel{1, sink}, kModel, true, test_services());
  EXPECT_EQ(outcome.failed, testing::refused_count(cases));
  EXPECT_EQ(outcome.written, cases.size() - testing::refused_count(cases));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::filesystem::path target = dir_ / "out" / cases[i].folder / cases[i].file;
    // This has to be an assertion that ends the test: reading the tags of a target that is not
    // there would only hide the real failure.
    ASSERT_EQ(std::filesystem::exists(target), cases[i].written) << target;
    if (!cases[i].written) continue;
    const json tags = read_tags(target);
    EXPECT_EQ(text(tag(tags, "XMP-norva", "PosGroup")), cases[i].group) << target;
    // The comment carries the index of the source photo, which proves that target i was made from
    // source i and that the rows did not get mixed up.
    EXPECT_EQ(text(tag(tags, "File", "Comment")), "photo " + std::to_string(i)) << target;
    EXPECT_EQ(text(tag(tags, "IFD0", "Make")), "Quillden");
  }
  // Nothing else anywhere: no temporary, no file named by an expanded "%d", no alias left.
  std::size_t files = 0;
  // is_regular_file() adds 1 for a file and 0 for a folder, so the folders of refused cases do not
  // disturb the count.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / "out")) files += entry.is_regular_file();
  EXPECT_EQ(files, cases.size() - testing::refused_count(cases));
  EXPECT_TRUE(!std::filesystem::exists(dir_ / "data" / "temp") || std::filesystem::is_empty(dir_ / "data" / "temp"));
  EXPECT_TRUE(child_processes().empty());
}

// A photo named so that its line breaks would add "-if" with Perl code: the photo is refused and
// the code never runs, in place or under a new name. The first line names a real photo, so that
// ExifTool would evaluate the condition.
std::string injecting_name(const std::filesystem::path& marker) {
  // A file name cannot hold a slash, so the marker's path is spelled as parts that Perl joins with
  // chr(47). For "/tmp/a/pwned" the parts are q(), q(tmp), q(a) and q(pwned); the empty first one
  // produces the leading slash.
  std::string parts = "q()";
  for (const auto& part : marker.relative_path()) parts += ",q(" + part.string() + ")";
  // system() returns 0 when the command succeeds, so "||1" keeps the condition true in either
  // case. The last line ends the whole name in ".JPG", which leaves it with a photo's extension.
  return "IMG_X\n-if\nsystem(q(touch),join(chr(47)," + parts + "))||1\n.JPG";
}

TEST_F(PosExifJobTest, APhotoNameWithLineBreaksRunsNothing) {
  make_photos(dir_, {"flight/IMG_X", "flight/good.JPG"});
  const std::filesystem::path marker = dir_ / "pwned";
  const std::filesystem::path evil = dir_ / "flight" / injecting_name(marker);
  std::filesystem::copy_file(dir_ / "flight/good.JPG", evil);
  // Both modes run over the same photos. The marker is checked after each pass, so a failure names
  // the mode that caused it.
  for (const bool new_name_mode : {false, true}) {
    SCOPED_TRACE(new_name_mode ? "new name" : "in place");
    std::vector<FilterPos> rows{row_of(0, evil), row_of(1, dir_ / "flight/good.JPG")};
    for (FilterPos& row : rows) {
      row.directory = (dir_ / "out").string();
      // The new name is built from the old one and so keeps its line breaks: in the new name pass
      // both the source and the target of the first row contain them.
      row.file_name = std::filesystem::path(*row.path).filename().string() + ".copy.JPG";
    }
    std::filesystem::create_directories(dir_ / "out");
    auto sink = std::make_shared<RecordingSink>();
    const PosExifJobOutcome outcome = start_pos_exif_job(app_with(sink, dir_ / "data"), "M300", "SN0A17", lenses(),
                                                         rows, runtime::Channel{1, sink}, kModel, new_name_mode,
                                                         test_services());
    // The refusal concerns one row only. The ordinary photo beside it must still be written in the
    // same job.
    EXPECT_EQ(outcome.written, 1u);
    EXPECT_EQ(outcome.failed, 1u);
    EXPECT_NE(outcome.first_reason.find("line break"), std::string::npos) << outcome.first_reason;
    EXPECT_FALSE(std::filesystem::exists(marker));
  }
  EXPECT_TRUE(child_processes().empty());
}

// Without a row for the model the job must stop before it touches a photo or tells anyone: `ran`
// stays false, the failure text names the model, and the bytes, events and channel show no trace.
TEST_F(PosExifJobTest, NoConfigurationRowWritesNothing) {
  camera_configs::camera_configs().replace({});
  make_photos(dir_, {"a.JPG"});
  const std::string before = file_bytes(dir_ / "a.JPG");
  auto sink = std::make_shared<RecordingSink>();
  const PosExifJobOutcome outcome =
      start_pos_exif_job(app_with(sink, dir_), "M300", "SN0A17", lenses(), {row_of(0, dir_ / "a.JPG")},
                         runtime::Channel{1, sink}, kModel, false, test_services());
  EXPECT_FALSE(outcome.ran);
  // value_or("") turns a missing text into a failed comparison that prints both sides, where
  // reading an empty optional would not be allowed.
  EXPECT_EQ(pos_exif_failure_text(outcome).value_or(""),
            "处理pos写入exif失败,错误信息：相机型号" + camera_model_display_name(kModel) + "没有配置信息");
  EXPECT_EQ(file_bytes(dir_ / "a.JPG"), before);
  EXPECT_TRUE(sink->events.empty());
  EXPECT_TRUE(sink->channel.empty());
}

// The copy session: 51 jobs in two processes; a missing source and an existing target are not
// reported copied; a stop in the middle leaves nothing partial under a final name.
class CopySessionTest : public testing::ScratchTest {
 protected:
  // The zone is set here because this fixture has no SetUp of its own. Callers pass the result to
  // build_tag_block, so the zone is in place before the time is turned into text.
  static Norvainfo camera_info() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    Norvainfo info;
    info.model = "PSDK N612";
    info.sn = "SN0A17";
    info.opts = lenses();
    info.camera_config = config_row();
    return info;
  }
  // The rows repeat after five, so the row id is overwritten with the job's number to keep it
  // unique. Job 8 takes the contents of table row 3 but reports itself as "8".
  ExifCopyJob job_for(std::size_t i, const std::filesystem::path& source, const std::filesystem::path& dest) {
    FilterPos row = row_of(i % 5, source);
    row.row_id = std::to_string(i);
    return ExifCopyJob{row, dest.string(), *build_tag_block(row, camera_info(), kClock, kDefaultNorvaNamespace),
                       source.string()};
  }
  // Each call creates its own ten permits, so two sessions set up by separate calls never wait for
  // each other. The default stop token has no source and can never ask for a stop.
  SessionSetup setup(std::stop_token stop = {}) {
    SessionSetup out;
    out.program = "/usr/bin/exiftool";
    out.scratch = dir_ / "temp";
    out.permits = std::make_shared<Permits>(10);
    out.stop = stop;
    return out;
  }
};

// The EXIF and GPS argument names carry their group ("-EXIF:Make=", "-GPS:GPSLatitude="); the photos
// must come out byte for byte as they did with the bare names. A set of photos (plain, with GPS tags
// of their own, with a camera's EXIF and XMP, with both) and rows of every kind are tagged through
// the session twice: with the tag block as built, and with the same block with the groups taken off.
std::vector<std::string> without_groups(std::vector<std::string> tags) {
  // The list is taken by value, so the caller's block keeps its groups. Only the start of a line
  // is compared: "-EXIF:Make=Quillden" becomes "-Make=Quillden", while the same letters inside a
  // value stay.
  for (std::string& line : tags) {
    for (const std::string_view group : {"-EXIF:", "-GPS:"}) {
      if (line.starts_with(group)) line = "-" + line.substr(group.size());
    }
  }
  return tags;
}

TEST_F(CopySessionTest, GroupedTagNamesWriteTheSameBytesAsBareNames) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 12; ++i) names.push_back("card/p" + std::to_string(i) + ".JPG");
  // The two lists overlap so that the index modulo 4 gives the kind: 0 is plain, 1 has GPS tags, 2
  // has a camera's EXIF and XMP, 3 has both. Twelve photos make three of each.
  make_photos(dir_, names, {names[1], names[3], names[5], names[7], names[9], names[11]},
              {names[2], names[3], names[6], names[7], names[10], names[11]}, "64x48");
  std::vector<ExifCopyJob> grouped, bare;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const FilterPos row = testing::table_row(i, (dir_ / names[i]).string());
    auto tags = build_tag_block(row, camera_info(), kClock, kDefaultNorvaNamespace);
    ASSERT_TRUE(tags.ok()) << tags.error();
    const std::string name = "p" + std::to_string(i) + ".JPG";
    grouped.push_back(ExifCopyJob{row, (dir_ / "grouped" / name).string(), *tags, *row.path});
    // Both jobs share the row, the source and a block built once, so the group prefixes are the
    // only difference between them.
    bare.push_back(ExifCopyJob{row, (dir_ / "bare" / name).string(), without_groups(*tags), *row.path});
  }
  for (const auto* jobs : {&grouped, &bare}) {
    std::filesystem::create_directories(std::filesystem::path(jobs->front().dest_path).parent_path());
    std::size_t copied = 0;
    // The comma expression counts the row and then returns true, the answer the other sinks here
    // give as well.
    handle_exif_tool(*jobs, setup(), CopySinks{[](std::uint64_t) {}, [&](FilterPos) { return ++copied, true; }});
    EXPECT_EQ(copied, names.size());
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string written = file_bytes(grouped[i].dest_path);
    // Two empty results would compare equal below, so an empty one is ruled out first.
    ASSERT_FALSE(written.empty()) << names[i];
    // If neither session wrote a tag, both sets would be plain copies and still match each other.
    // Comparing with the source excludes that.
    EXPECT_NE(written, file_bytes(dir_ / names[i])) << names[i] << " was not tagged";
    EXPECT_EQ(written, file_bytes(bare[i].dest_path)) << names[i];
    const json tags = read_tags(grouped[i].dest_path);
    EXPECT_EQ(tags.value("IFD0:Make", ""), "Quillden") << names[i];
    EXPECT_EQ(tags.value("XMP-tiff:Make", ""), "Quillden") << names[i];
    EXPECT_TRUE(tags.contains("GPS:GPSLatitude")) << names[i];
  }
}

TEST_F(CopySessionTest, FiftyOneJobsInTwoProcesses) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 51; ++i) names.push_back("card/c" + std::to_string(i) + ".JPG");
  make_photos(dir_, names);
  std::filesystem::create_directories(dir_ / "local");
  // Target 3 exists before the session starts. It must keep its bytes and must not be reported,
  // even though its job is in the list.
  std::filesystem::copy_file(dir_ / names[3], dir_ / "local" / "c3.JPG");  // target already there
  const std::string kept = file_bytes(dir_ / "local" / "c3.JPG");
  std::vector<ExifCopyJob> jobs;
  for (std::size_t i = 0; i < 51; ++i) jobs.push_back(job_for(i, dir_ / names[i], dir_ / "local" / ("c" + std::to_string(i) + ".JPG")));
  std::filesystem::remove(dir_ / names[8]);  // missing source
  std::mutex mutex;
  std::uint64_t bytes = 0;
  std::vector<std::string> sent;
  // Two sessions call these sinks at the same time, so one mutex guards both the byte total and
  // the list of ids.
  CopySinks sinks{[&](std::uint64_t n) {
                    std::lock_guard lock(mutex);
                    bytes += n;
                  },
                  [&](FilterPos row) {
                    std::lock_guard lock(mutex);
                    EXPECT_TRUE(row.copy);
                    sent.push_back(*row.row_id);
                    return true;
                  }};
  // The jobs are split into 50 and 1, and the two sessions overlap in time. The thread must be
  // joined before the results are read, since the sinks write to local variables of this test.
  std::thread first([&] { handle_exif_tool({jobs.begin(), jobs.begin() + 50}, setup(), sinks); });
  handle_exif_tool({jobs.begin() + 50, jobs.end()}, setup(), sinks);
  first.join();
  std::sort(sent.begin(), sent.end());
  // 51 jobs less the existing target and the missing source leave 49.
  EXPECT_EQ(sent.size(), 49u);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "3"), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "8"), 0);
  EXPECT_EQ(file_bytes(dir_ / "local" / "c3.JPG"), kept);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "local" / "c8.JPG"));
  std::uint64_t on_disk = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "local")) {
    ASSERT_EQ(entry.path().extension(), ".JPG") << entry.path();
    // The bytes of c3.JPG were not written by a session, so they are left out. The rest must equal
    // the reported total, which ties the byte count to the finished, tagged files.
    if (entry.path().filename() != "c3.JPG") on_disk += entry.file_size();
  }
  EXPECT_EQ(bytes, on_disk);
  EXPECT_TRUE(child_processes().empty());
}

TEST_F(CopySessionTest, AStopMidChunkLeavesNothingPartial) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 50; ++i) names.push_back("card/c" + std::to_string(i) + ".JPG");
  make_photos(dir_, names);
  std::filesystem::create_directories(dir_ / "local");
  std::vector<ExifCopyJob> jobs;
  for (std::size_t i = 0; i < 50; ++i) jobs.push_back(job_for(i, dir_ / names[i], dir_ / "local" / ("c" + std::to_string(i) + ".JPG")));
  std::stop_source stop;
  std::mutex mutex;
  std::vector<std::string> sent;
  // No byte sink is given here; the session has to work without one.
  CopySinks sinks{nullptr, [&](FilterPos row) {
                    std::lock_guard lock(mutex);
                    sent.push_back(*row.row_id);
                    // The stop is asked for from inside the third report, so it arrives while the
                    // session is busy. Rows already under way may still be reported, which is why
                    // the test does not expect exactly three.
                    if (sent.size() == 3) stop.request_stop();
                    return true;
                  }};
  const auto started = std::chrono::steady_clock::now();
  handle_exif_tool(jobs, setup(stop.get_token()), sinks);
  // The bound is generous and only shows that the stop ends the session instead of leaving it
  // waiting.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  std::set<std::string> on_disk;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "local")) {
    ASSERT_EQ(entry.path().extension(), ".JPG") << "left behind: " << entry.path();
    // The stem "c12" without its first letter is "12", the row id that the sink recorded.
    on_disk.insert(entry.path().stem().string().substr(1));
    EXPECT_EQ(read_tags(entry.path()).value("IFD0:Make", ""), "Quillden") << entry.path();
  }
  // The sets must match in both directions: no photo lies under a final name unreported, and none
  // is reported without being there.
  EXPECT_EQ(on_disk, std::set<std::string>(sent.begin(), sent.end()));
  EXPECT_LT(sent.size(), 50u);
  EXPECT_TRUE(child_processes().empty());
}

TEST_F(CopySessionTest, ASourceNameWithLineBreaksIsRefusedAndRunsNothing) {
  make_photos(dir_, {"card/IMG_X", "card/good.JPG"});
  const std::filesystem::path marker = dir_ / "pwned";
  const std::filesystem::path evil = dir_ / "card" / injecting_name(marker);
  std::filesystem::copy_file(dir_ / "card/good.JPG", evil);
  std::filesystem::create_directories(dir_ / "local");
  std::vector<std::string> sent;
  handle_exif_tool({job_for(0, evil, dir_ / "local/a.JPG"), job_for(1, dir_ / "card/good.JPG", dir_ / "local/b.JPG")},
                   setup(), CopySinks{nullptr, [&](FilterPos row) {
                                        sent.push_back(*row.row_id);
                                        return true;
                                      }});
  // Only job 1 is reported, so the refused source did not keep the next job of the same session
  // from running.
  EXPECT_EQ(sent, std::vector<std::string>{"1"});
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "local/a.JPG"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "local/b.JPG"));
  EXPECT_TRUE(child_processes().empty());
}

TEST_F(CopySessionTest, MissingExifToolCopiesNothing) {
  make_photos(dir_, {"card/a.JPG"});
  SessionSetup broken = setup();
  // The path is absolute but nothing is there, so it is the start of the program that fails. The
  // session must then report no row and create no target.
  broken.program = dir_ / "no-exiftool";
  std::size_t sent = 0;
  handle_exif_tool({job_for(0, dir_ / "card/a.JPG", dir_ / "a.JPG")}, broken,
                   CopySinks{nullptr, [&](FilterPos) { return ++sent > 0; }});
  EXPECT_EQ(sent, 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.JPG"));
  // The permit came back.
  EXPECT_TRUE(broken.permits->try_acquire());
}

}  // namespace
}  // namespace norva::handler::exiftool
