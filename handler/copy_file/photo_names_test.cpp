/*
 * Checks, mostly through tables of cases, how a flight number is read from a label, how a photo's
 * name and target follow from its row, and which names are refused. The row helper sets just the
 * four fields that the naming reads, so each case shows everything that decides its result.
 */
#include "handler/copy_file/photo_names.h"

#include <gtest/gtest.h>

namespace norva::handler::copy_file {
namespace {

// "x_F" has nothing after the mark and "0501F12" lacks the underscore, so both fall back to "000".
// A space, slash or dot ends the run, and the second "_F" of "a_F1 b_F2" is not looked at. Word
// characters reach beyond ASCII.
TEST(FlightNumberText, FirstRunOfWordCharactersAfterUnderscoreF) {
  const struct {
    std::string label;
    std::string number;
  } cases[] = {
      {"20240501_F12", "12"}, {"a_F12_b", "12_b"}, {"x_F", "000"},        {"0501F12", "000"},
      {"", "000"},            {"a_F1 b_F2", "1"},  {"d_F七号/x", "七号"}, {"d_F1.JPG", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(flight_number_text(c.label), c.number) << c.label;
  // Here a missing number must stay absent and not become "000": write_transformed_pos_files skips
  // the folder on it.
  EXPECT_EQ(folder_flight_number("/data/day1"), std::nullopt);
  EXPECT_EQ(folder_flight_number("/data/a_F7_b"), "7_b");
}

FilterPos row(std::optional<std::string> photogroup, std::string group, std::optional<std::string> directory,
              std::optional<bool> filter = std::nullopt) {
  FilterPos r;
  r.photogroup_name = std::move(photogroup);
  r.group_name = std::move(group);
  r.directory = std::move(directory);
  r.filter = filter;
  return r;
}

// The lens cases take one whole character, be it a digit or several UTF-8 bytes. "my_Files" also
// fits the folder pattern, so "ignore" goes above it and not above the later "day1_F7";
// "/data/day1/Q" has no fit and stays unchanged.
TEST(PhotoFileName, NameAndTargetByTheRow) {
  const struct {
    FilterPos row;
    std::string name;
    std::optional<std::string> target;
  } cases[] = {
      {row("y", "0001", "/d/0501_F7/Y"), "Y_7_0001.JPG", "/d/0501_F7/Y/Y_7_0001.JPG"},
      {row(std::nullopt, "0001", "/d"), "X_7_0001.JPG", "/d/X_7_0001.JPG"},
      {row("", "0001", "/d/"), "X_7_0001.JPG", "/d/X_7_0001.JPG"},
      {row("1q", "2", "/d"), "1_7_2.JPG", "/d/1_7_2.JPG"},
      {row("Qx", "2", "/d"), "Q_7_2.JPG", "/d/Q_7_2.JPG"},
      {row("éa", "2", "/d"), "é_7_2.JPG", "/d/é_7_2.JPG"},
      {row("下视", "2", "/d"), "下_7_2.JPG", "/d/下_7_2.JPG"},
      {row("x", "2", std::nullopt), "X_7_2.JPG", std::nullopt},
      // Filtered photos go to an ignore folder above the first "<word>_F<word>" folder.
      {row("q", "3", "/data/day1_F7/Q", true), "Q_7_3.JPG", "/data/ignore/day1_F7/Q/Q_7_3.JPG"},
      {row("q", "3", "/data/my_Files/day1_F7", true), "Q_7_3.JPG", "/data/ignore/my_Files/day1_F7/Q_7_3.JPG"},
      {row("q", "3", "/data/day1/Q", true), "Q_7_3.JPG", "/data/day1/Q/Q_7_3.JPG"},
      {row("q", "3", "/data/day1_F7/Q", false), "Q_7_3.JPG", "/data/day1_F7/Q/Q_7_3.JPG"},
      {row("q", "it's 100%", "/a b"), "Q_7_it's 100%.JPG", "/a b/Q_7_it's 100%.JPG"},
  };
  for (const auto& c : cases) {
    const auto photo = photo_file_name("7", c.row);
    // ASSERT ends the test here on a refusal, before the name and target are read from a result
    // that holds none.
    ASSERT_TRUE(photo.ok()) << c.name << ": " << photo.error();
    EXPECT_EQ(photo->name, c.name);
    EXPECT_EQ(photo->target, c.target) << c.name;
  }
}

// The explicit length 3 keeps the NUL in the group name; a plain literal would end at "a" and be
// accepted.
TEST(PhotoFileName, RefusesNamesThatAreNotOnePlainComponent) {
  const FilterPos refused[] = {
      row("q", "a/b", "/d"),   row("q", "..", "/d"),    row("/", "1", "/d"), row("\\x", "1", "/d"),
      row("q", "a:b", "/d"),   row("q", std::string("a\0b", 3), "/d"),
  };
  for (const auto& r : refused) EXPECT_FALSE(photo_file_name("7", r).ok()) << r.group_name;
  EXPECT_FALSE(photo_file_name("../7", row("q", "1", "/d")).ok());
  EXPECT_FALSE(photo_file_name("7", row("q", "", "/d")).ok());
}

}  // namespace
}  // namespace norva::handler::copy_file
