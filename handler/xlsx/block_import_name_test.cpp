/*
 * Checks the workbook file name built from the first photo row, and the numbered variant used when
 * that name is taken. The first test runs a table of rows, flags and flight counts through
 * block_import_name and compares both the name and the flag for a missing photo number. The second
 * calls clash_name directly with a name and a number.
 */
#include "handler/xlsx/block_import_name.h"

#include <gtest/gtest.h>

namespace norva::handler::xlsx {
namespace {

// Only the file name and the date are set, since the table varies nothing else in a row.
FilterPos row(std::optional<std::string> file_name, std::optional<std::string> date) {
  FilterPos pos;
  pos.file_name = std::move(file_name);
  pos.date = std::move(date);
  return pos;
}

TEST(BlockImportName, ComesFromTheFirstRowsDateAndPhotoNumber) {
  struct Case {
    const char* what;
    std::vector<FilterPos> rows;
    bool combined;
    std::uint64_t flights;
    std::string want;
    // True where a single-flight name should carry a photo number but the first row gives none; an
    // empty row list and combined names expect false.
    bool without_number;
  };
  // The second row differs in date and number, so a name that took anything from it would fail the
  // comparison.
  const std::vector<FilterPos> first_x = {row("X_0003_0012.JPG", "2024.5.12"), row("Y_0009_0001.JPG", "2023.1.1")};
  const Case cases[] = {
      {"per flight", first_x, false, 1, "BlockImport_2024512_0003.xlsx", false},
      {"combined, one flight", first_x, true, 1, "BlockImport_2024512.xlsx", false},
      {"combined, three flights", first_x, true, 3, "BlockImport_2024512_2024512.xlsx", false},
      {"no date", {row("X_0003_0012.JPG", std::nullopt)}, false, 1, "BlockImport_197011_0003.xlsx", false},
      {"no rows", {}, false, 1, "BlockImport_.xlsx", false},
      {"no rows, combined", {}, true, 4, "BlockImport_.xlsx", false},
      {"no underscores", {row("IMG0001.JPG", "2024.5.12")}, false, 1, "BlockImport_2024512.xlsx", true},
      {"lower-case extension", {row("X_0003_0012.jpg", "2024.5.12")}, false, 1, "BlockImport_2024512.xlsx", true},
      {"no file name", {row(std::nullopt, "2024.5.12")}, false, 1, "BlockImport_2024512.xlsx", true},
      {"no file name, combined", {row(std::nullopt, "2024.5.12")}, true, 2, "BlockImport_2024512_2024512.xlsx", false},
      {"leftmost match", {row("A_12_B_0007_0001.JPG", "1")}, false, 1, "BlockImport_1_0007.xlsx", false},
      {"any character before JPG", {row("X_0003_0012xJPG", "1")}, false, 1, "BlockImport_1_0003.xlsx", false},
      {"digit as the any character", {row("X_0003_0012JPG", "1")}, false, 1, "BlockImport_1_0003.xlsx", false},
      {"second number missing", {row("X_0003_.JPG", "1")}, false, 1, "BlockImport_1.xlsx", true},
      {"only the first row counts", {row("IMG.JPG", "1"), row("X_0003_0012.JPG", "1")}, false, 1, "BlockImport_1.xlsx",
       true},
  };
  for (const auto& c : cases) {
    const auto got = block_import_name(c.rows, c.combined, c.flights);
    EXPECT_EQ(got.file_name, c.want) << c.what;
    EXPECT_EQ(got.without_photo_number, c.without_number) << c.what;
  }
}

TEST(BlockImportName, AClashNumbersEveryXlsxOfTheFileName) {
  EXPECT_EQ(clash_name("BlockImport_2024512_0003.xlsx", 7), "BlockImport_2024512_0003(7).xlsx");
  EXPECT_EQ(clash_name("a.xlsx.xlsx", 2), "a(2).xlsx(2).xlsx");
}

}  // namespace
}  // namespace norva::handler::xlsx
