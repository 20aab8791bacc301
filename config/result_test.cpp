/*
 * Checks that a Result made from a value or from make_error tells which one it holds, also for
 * void and a move-only type.
 */
#include "config/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace norva {
namespace {

TEST(ResultTest, CarriesValueOrErrorText) {
  Result<int> good = 7;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);

  Result<int> bad = make_error("读取失败");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "读取失败");

  Result<void> done;
  EXPECT_TRUE(done.ok());
  Result<void> failed = make_error("x");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "x");
}

TEST(ResultTest, MovesOnlyValuesOut) {
  Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
  // value() must be called on an rvalue here, since a unique_ptr cannot be copied out.
  std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 3);
}

}  // namespace
}  // namespace norva
