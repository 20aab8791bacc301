/*
 * Checks the list helpers for order, repeats and empty input, with real files only where sizes are
 * read.
 */
#include "handler/file/flight_list_services.h"

#include "handler/file/test_folder.h"

namespace norva::handler::file {
namespace {

FlightInfo flight(std::string id, std::string label, std::string path) {
  FlightInfo f;
  f.id = std::move(id);
  f.label = std::move(label);
  f.path = std::move(path);
  return f;
}

std::vector<std::string> ids(const std::vector<FlightInfo>& flights) {
  std::vector<std::string> out;
  for (const auto& f : flights) out.push_back(f.id);
  return out;
}

TEST(FlightListServicesTest, RepeatsOfLabelAndPathAreDropped) {
  // b repeats a and f repeats c, though not next to it. c and d each differ from a in one field,
  // and e only in letter case, which is enough to keep it.
  const auto kept = drop_matching_entries({flight("a", "L", "/p"), flight("b", "L", "/p"), flight("c", "L", "/q"),
                                           flight("d", "M", "/p"), flight("e", "l", "/p"), flight("f", "L", "/q")});
  EXPECT_EQ(ids(kept), (std::vector<std::string>{"a", "c", "d", "e"}));
  EXPECT_TRUE(drop_matching_entries({}).empty());
}

TEST(FlightListServicesTest, NumberedPaths) {
  // The order is kept unsorted, and the largest 32-bit number is written without a sign.
  EXPECT_EQ(numbered_txt_paths({12, 3, 0, 4294967295u}, "/media/GPS"),
            (std::vector<std::string>{"/media/GPS/12.txt", "/media/GPS/3.txt", "/media/GPS/0.txt",
                                      "/media/GPS/4294967295.txt"}));
  EXPECT_TRUE(numbered_txt_paths({}, "/x").empty());
}

class SumFileSizesTest : public ScratchFolder {};

TEST_F(SumFileSizesTest, OnlyReadableFilesCount) {
  const auto a = put("a", "123");
  const auto b = put("b", "12345");
  // The starting 10 plus 3 and 5 bytes gives 18; the missing file adds nothing.
  EXPECT_EQ(sum_file_sizes({a.string(), (root_ / "missing").string(), b.string()}, 10), 18u);
  EXPECT_EQ(sum_file_sizes({}, 7), 7u);
}

}  // namespace
}  // namespace norva::handler::file
