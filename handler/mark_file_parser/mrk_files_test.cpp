/*
 * Checks the reading, paging and writing of mark files, mostly through real files in the fixture's
 * folder. Record bytes for the reading tests come from pack_mrk_record, so heads and lens values
 * that the encoder would not normally write can be tried. The writing tests pass in a reader
 * function and a fixed time, which makes file names and row contents predictable, and then look at
 * the files, the log text and the rows read back.
 */
#include "handler/mark_file_parser/mrk_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/codec/codec.h"
#include "handler/mark_file_parser/log_capture_test.h"
#include "handler/mark_file_parser/mrk_record.h"

namespace norva::handler::mark_file {
namespace {

// Builds one packed record with chosen fields. With y and z left at 0, x = 6378137 m (the WGS 84
// equatorial radius) puts the point on the equator at longitude 0, so the position is an ordinary
// one and the result depends on the arguments.
std::string record_bytes(std::uint8_t head, std::uint8_t lens, std::uint16_t trigger, double gps_seconds = 0) {
  MrkRecord record;
  record.head = head;
  record.lens = lens;
  record.trigger = trigger;
  record.gps_seconds = gps_seconds;
  record.x = 6378137.0;
  std::string bytes;
  pack_mrk_record(record, bytes);
  return bytes;
}

// A row whose fields can all be read, so that encoding it needs no replacement value. Quality 50
// is one of those that survive the trip through the RTK code, and the angles fit in whole
// hundredths.
PosRecord pos_row(CameraNumber camera, const char* group) {
  PosRecord row;
  row.camera = camera;
  row.group = group;
  row.date = "2024.05.01";
  row.time = "10.00.00";
  row.lat = 22.5;
  row.lon = 113.9;
  row.abs_alt = 120.25;
  row.roll = "0.5";
  row.pitch = "-45";
  row.yaw = "90";
  row.q = 50;
  return row;
}

using ParseMrkTest = LogCaptureTest;

TEST_F(ParseMrkTest, WholeFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> ids;  // when it succeeds
    std::string error;             // when it fails
  };
  const std::string path = "/flights/a.mrk";
  // The expected ids follow trigger * 5 + lens - 5 in 16 bits. Trigger 2 with lens 3 gives 8;
  // trigger 0 with lens 1 gives -4, which wraps to 65532; trigger 65535 with lens 5 gives 327675,
  // which wraps to 65531. A failing record after good ones yields no rows at all, while a wrong
  // head is passed over before its lens is looked at.
  const Case cases[] = {
      {"empty", "", {}, ""},
      {"47 bytes", std::string(47, '\0'), {}, "Mark文件(/flights/a.mrk)长度不是48的整数倍"},
      {"49 bytes", record_bytes(0x40, 1, 1) + "x", {}, "Mark文件(/flights/a.mrk)长度不是48的整数倍"},
      {"bad head skipped", record_bytes(0x41, 1, 1) + record_bytes(0x40, 3, 2), {"8"}, ""},
      {"all heads bad", record_bytes(0, 1, 1) + record_bytes(0xff, 1, 1), {}, ""},
      {"id wrap", record_bytes(0x40, 1, 0) + record_bytes(0x40, 5, 65535), {"65532", "65531"}, ""},
      {"lens 0 after good rows", record_bytes(0x40, 1, 1) + record_bytes(0x40, 0, 1), {},
       "解析mrk文件为pos失败,报错信息Mark方向格式错误"},
      {"lens 6", record_bytes(0x40, 6, 1), {}, "解析mrk文件为pos失败,报错信息Mark方向格式错误"},
      {"bad head before lens 0 is only skipped", record_bytes(0x41, 0, 1) + record_bytes(0x40, 2, 1), {"2"}, ""},
      {"date out of range", record_bytes(0x40, 1, 1) + record_bytes(0x40, 1, 1, 1e18), {},
       "解析mrk文件为pos失败,报错信息mrk文件时间错误,错误时间信息:1980-01-06 00:00:00"},
  };
  for (const Case& c : cases) {
    auto rows = parse_mrk_bytes(path, c.bytes);
    if (c.error.empty()) {
      ASSERT_TRUE(rows.ok()) << c.name << ": " << rows.error();
      std::vector<std::string> ids;
      // A row without an id shows up as "?" in the comparison instead of being read as an empty
      // optional.
      for (const ExportPOS& row : *rows) ids.push_back(row.Id.value_or("?"));
      EXPECT_EQ(ids, c.ids) << c.name;
    } else {
      ASSERT_FALSE(rows.ok()) << c.name;
      EXPECT_EQ(rows.error(), c.error) << c.name;
    }
  }
  // The log is read once after the loop and holds the messages of all the cases together.
  const std::string log = log_text();
  // The head is logged in decimal: 0x41 is 65 and 0xff is 255. The newline in the search text
  // makes sure the number ends there.
  EXPECT_NE(log.find("mrk文件帧头错误,错误帧头信息:65\n"), std::string::npos) << log;
  EXPECT_NE(log.find("mrk文件帧头错误,错误帧头信息:255\n"), std::string::npos);
  // A lens failure is logged twice, bare by the record decoder and then with its prefix by the
  // parser. The leading "] " tells the two apart, because the bare text also occurs inside the
  // longer one.
  EXPECT_NE(log.find("] Mark方向格式错误\n"), std::string::npos);
  EXPECT_NE(log.find("] 解析mrk文件为pos失败,报错信息Mark方向格式错误\n"), std::string::npos);
  EXPECT_NE(log.find("] mrk文件时间错误,错误时间信息:1980-01-06 00:00:00\n"), std::string::npos);
}

// The command's answer: the system's text bare, the mark file's own failures behind the prefix.
TEST_F(ParseMrkTest, CommandFailureTexts) {
  auto missing = parse_mrk_file((dir_ / "none.mrk").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  // A folder given as the path must fail with the system's text too, not come back as an empty
  // file.
  auto folder = parse_mrk_file(dir_.string());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
  const std::filesystem::path short_file = dir_ / "short.mrk";
  std::ofstream(short_file, std::ios::binary) << std::string(47, '@');
  auto short_rows = parse_mrk_file(short_file.string());
  ASSERT_FALSE(short_rows.ok());
  EXPECT_EQ(short_rows.error(), "asset not found: Mark文件(" + short_file.string() + ")长度不是48的整数倍");
}

// The pages of a file put back together are the whole answer, in order; an empty file is one empty
// page; a file that cannot be read sends nothing and fails as the whole answer does.
TEST_F(ParseMrkTest, PagesAddUpToTheWholeAnswer) {
  struct Case {
    std::size_t records, per_page, pages;
  };
  // Five records at two a page need three pages (2, 2, 1); a page size of 0 acts as 1 and gives
  // five.
  for (const Case c : {Case{0, 2, 1}, Case{1, 2, 1}, Case{4, 2, 2}, Case{5, 2, 3}, Case{5, 0, 5}}) {
    std::string bytes;
    // The lens runs through 1 to 5 and the trigger counts up from 1, so the records are decodable
    // and differ from one another, and a swapped order would show.
    for (std::size_t i = 0; i < c.records; ++i) bytes += record_bytes(0x40, static_cast<std::uint8_t>(1 + i % 5), static_cast<std::uint16_t>(i + 1));
    const std::filesystem::path file = dir_ / "pages.mrk";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::vector<std::string> pages;
    const auto sent = send_mrk_file_pages(file.string(), c.per_page, [&](std::string page) { pages.push_back(std::move(page)); });
    ASSERT_TRUE(sent.ok()) << sent.error();
    EXPECT_EQ(*sent, c.records);
    ASSERT_EQ(pages.size(), c.pages) << c.records << " records, " << c.per_page << " a page";
    std::string joined;
    const std::string head = "{\"total\":" + std::to_string(c.records) + ",\"rows\":[";
    for (const std::string& page : pages) {
      ASSERT_EQ(page.rfind(head, 0), 0u) << page;
      ASSERT_EQ(page.substr(page.size() - 2), "]}") << page;
      // What remains between the head and the closing "]}" is the page's rows without their
      // brackets, ready to be joined by commas.
      const std::string rows = page.substr(head.size(), page.size() - head.size() - 2);
      // The empty page adds nothing, so the joined text for no records becomes "[]".
      if (!rows.empty()) joined += (joined.empty() ? "" : ",") + rows;
    }
    EXPECT_EQ("[" + joined + "]", codec::to_compact(*parse_mrk_file(file.string())));
  }
  std::vector<std::string> pages;
  const auto missing = send_mrk_file_pages((dir_ / "none.mrk").string(), 2, [&](std::string page) { pages.push_back(page); });
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_TRUE(pages.empty());
}

using WriteMrkTest = LogCaptureTest;

TEST_F(WriteMrkTest, OneFilePerFlightNamedByTheInstantAndReadBackInUtc) {
  use_time_zone("Asia/Shanghai");
  // Becomes the file name, 1715000000.mrk; the rows have usable dates, so it does not appear in
  // their times.
  const std::int64_t now = 1715000000;
  const std::vector<PosRecord> rows{pos_row(CameraNumber::kFront, "1"), pos_row(CameraNumber::kLeft, "1"),
                                    pos_row(CameraNumber::kDown, "2")};
  std::vector<std::string> asked;
  const PosFileReader reader = [&](const std::string& src) -> Result<std::vector<PosRecord>> {
    asked.push_back(src);
    if (src == "missing.csv") return Error{"No such file or directory (os error 2)"};
    // One row instead of three, so the file size tells which of the two flights sharing a folder
    // was written last.
    if (src == "short.csv") return std::vector<PosRecord>{rows.front()};
    return rows;
  };
  const std::string first = (dir_ / "one" / "deeper").string();
  const std::string second = (dir_ / "two").string();
  // The first member of a flight is its target folder and the last its POS file. The list covers a
  // nested new folder, a failed read, and two flights for the same folder.
  write_mrk_files(0,
                  {{first, "a", "pos.csv"}, {(dir_ / "none").string(), "b", "missing.csv"},
                   {second, "c", "pos.csv"}, {second, "d", "short.csv"}},
                  now, reader);
  EXPECT_EQ(asked, (std::vector<std::string>{"pos.csv", "missing.csv", "pos.csv", "short.csv"}));
  const std::string name = "1715000000.mrk";
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(first) / name));
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(first) / name), 3 * 48u);
  // The second request for the same folder replaced the first one's file.
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(second) / name), 48u);
  // The POS file is read before the folder is made, so a failed read leaves no folder.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }
  EXPECT_NE(log_text().find("读取pos文件失败,错误信息：No such file or directory (os error 2)"), std::string::npos);

  auto back = parse_mrk_file((std::filesystem::path(first) / name).string());
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_EQ(back->size(), 3u);
  // The second row, from the kLeft camera, is stored as lens 5; with trigger 1 its id is 1 * 5 + 5
  // - 5 = 5.
  const ExportPOS& row = (*back)[1];
  EXPECT_EQ(row.Id, "5");
  EXPECT_EQ(row.Camera, 5u);
  EXPECT_EQ(row.Group, "1");
  // Compared exactly, although the position went through Earth-centred coordinates and back.
  EXPECT_EQ(row.Lat, 22.5);
  EXPECT_EQ(row.Lon, 113.9);
  EXPECT_EQ(row.AbsAlt, 120.25);
  EXPECT_EQ(row.Roll, 0.5);
  EXPECT_EQ(row.Pitch, -45);
  EXPECT_EQ(row.Yaw, 90);
  EXPECT_EQ(row.Q, 50u);
  EXPECT_EQ(row.Date, "2024.05.01");
  // 10:00 in Shanghai is UTC+8, so the file gives the time back as 02:00 UTC.
  EXPECT_EQ(row.Time, "02.00.00");
}

// A mark file that cannot be made, its folder or the file itself, is logged as not created, and the
// next flight's file is still written.
TEST_F(WriteMrkTest, AMarkFileThatCannotBeMadeIsLoggedAndTheNextFlightFollows) {
  struct Case {
    const char* name;
    std::filesystem::path folder;
    std::filesystem::path blocker;  // what stands in the way
    bool blocker_is_folder;
  };
  // The first case fails when the folder is created, the second when the finished file is put in
  // place, since a folder already bears the name 100.mrk that the time 100 gives.
  const Case cases[] = {
      {"a file where its folder should be", dir_ / "blocker" / "sub", dir_ / "blocker", false},
      {"a folder where the file should be", dir_ / "held", dir_ / "held" / "100.mrk", true},
  };
  const PosFileReader reader = [](const std::string&) -> Result<std::vector<PosRecord>> {
    return std::vector<PosRecord>{pos_row(CameraNumber::kFront, "1")};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the good flight's file of the previous case, which would otherwise satisfy the size
    // check below.
    std::filesystem::remove_all(dir_ / "ok");
    if (c.blocker_is_folder) std::filesystem::create_directories(c.blocker);
    else std::ofstream(c.blocker) << "a file where a folder should be";
    // The log keeps growing across the cases, so only the text after this length belongs to the
    // current one.
    const std::size_t logged = log_text().size();
    write_mrk_files(0, {{c.folder.string(), "", "p"}, {(dir_ / "ok").string(), "", "p"}}, 100, reader);
    const std::string told = log_text().substr(logged);
    EXPECT_NE(told.find("创建mrk文件失败,错误信息："), std::string::npos) << told;
    EXPECT_EQ(told.find("写入mrk文件失败"), std::string::npos) << told;
    EXPECT_EQ(std::filesystem::file_size(dir_ / "ok" / "100.mrk"), 48u);
  }
}

}  // namespace
}  // namespace norva::handler::mark_file
