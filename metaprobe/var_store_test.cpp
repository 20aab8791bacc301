/*
 * Pins down VarStore's lookup order, caching and report text. The tests fill a store through
 * setText, the environment or a lookup's default, then read it back through typed lookups, which
 * themselves add entries, so the order of steps within a test matters. Each test has its own
 * store, but the environment belongs to the whole process, so ScopedEnv clears the variables it
 * set.
 */
#include "metaprobe/var_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace metaprobe {
namespace {

// Sets an environment variable for one test and removes it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
  ~ScopedEnv() { ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
};

TEST(VarStoreTest, TextConversions) {
  // The stream is declared before the store because the store keeps a reference to it and may
  // write to it in its destructor.
  std::ostringstream out;
  VarStore store(out);
  store.setText("a", "12abc", false);
  store.setText("b", "abc", false);
  store.setText("c", " 7", false);
  EXPECT_EQ(store.intValue("a", 99), 12);
  EXPECT_DOUBLE_EQ(store.doubleValue("a", 99), 12);
  EXPECT_EQ(store.stringValue("a", "x"), "12abc");
  // Text without a leading number reads as 0, not as the default 99: the default is for a name
  // that has no value at all.
  EXPECT_EQ(store.intValue("b", 99), 0);
  EXPECT_DOUBLE_EQ(store.doubleValue("b", 99), 0);
  EXPECT_EQ(store.intValue("c", 99), 7);
}

TEST(VarStoreTest, EnvironmentFallbackIsCachedAndLosesToText) {
  std::ostringstream out;
  VarStore store(out);
  {
    ScopedEnv width("ImageWidth", "640");
    ScopedEnv make("Make", "from environment");
    store.setText("Make", "from text", false);
    EXPECT_EQ(store.intValue("ImageWidth", 0), 640);
    EXPECT_EQ(store.stringValue("Make", ""), "from text");
    ::setenv("ImageWidth", "1280", 1);
    // The first lookup stored 640 as a typed entry, so the changed environment is no longer
    // consulted, nor is its removal noticed after the block.
    EXPECT_EQ(store.intValue("ImageWidth", 0), 640);
  }
  EXPECT_EQ(store.intValue("ImageWidth", 0), 640);
}

TEST(VarStoreTest, FirstDefaultIsKept) {
  std::ostringstream out;
  VarStore store(out);
  EXPECT_DOUBLE_EQ(store.doubleValue("LongitudeSigma", 5), 5);
  EXPECT_DOUBLE_EQ(store.doubleValue("LongitudeSigma", 1), 5);
  // A typed entry wins over a text variable that appears later.
  store.setText("LongitudeSigma", "2", false);
  EXPECT_DOUBLE_EQ(store.doubleValue("LongitudeSigma", 1), 5);
}

TEST(VarStoreTest, SetTextUpdatesExistingCopiesOnlyWithOverwrite) {
  std::ostringstream out;
  VarStore store(out);
  EXPECT_TRUE(store.setText("Altitude", "10", false));
  EXPECT_DOUBLE_EQ(store.doubleValue("Altitude", 0), 10);
  EXPECT_EQ(store.intValue("Altitude", 0), 10);

  EXPECT_FALSE(store.setText("Altitude", "20", false));
  EXPECT_DOUBLE_EQ(store.doubleValue("Altitude", 0), 10);
  EXPECT_EQ(store.stringValue("Altitude", ""), "10");

  // The lookups above created the number, integer and string copies, so the overwrite has all
  // three to update: "30.5m" gives 30.5, 30 and the full text. The result is false because the
  // text variable existed already.
  EXPECT_FALSE(store.setText("Altitude", "30.5m", true));
  EXPECT_DOUBLE_EQ(store.doubleValue("Altitude", 0), 30.5);
  EXPECT_EQ(store.intValue("Altitude", 0), 30);
  EXPECT_EQ(store.stringValue("Altitude", ""), "30.5m");
  // Typed maps that did not hold the name stay untouched.
  store.setText("Other", "5", true);
  EXPECT_FALSE(store.doubles().contains("Other"));
  EXPECT_TRUE(store.hasText("Other"));
  EXPECT_FALSE(store.hasText("Absent"));
}

TEST(VarStoreTest, ReportLayout) {
  std::ostringstream out;
  VarStore store(out);
  EXPECT_EQ(store.reportText(), "");
  store.intValue("Width", 4000);
  store.doubleValue("Pi", 3.14159265);
  store.doubleValue("AVeryLongVariableNameThatIsNotCutAnywhere", 1e20);
  store.setText("drone-dji:Yaw", "12.5", false);
  // Sections come as integers, numbers, then text variables; the empty string map adds none. Rows
  // are sorted by name, so the long name precedes Pi, and numbers show six significant digits:
  // 3.14159265 becomes 3.14159.
  const std::string expected =
      "================================== VarStore report ===============================\n"
      "NAME                                     VALUE                                \n"
      "------------------------------------------------------------------------------\n"
      "Width                                    4000                                   \n"
      "------------------------------------------------------------------------------\n"
      "AVeryLongVariableNameThatIsNotCutAnywhere  1e+20                                  \n"
      "Pi                                       3.14159                                \n"
      "------------------------------------------------------------------------------\n"
      "drone-dji:Yaw                            12.5                                   \n"
      "=============================== End of VarStore report ===========================\n"
      "\n";
  EXPECT_EQ(store.reportText(), expected);
}

TEST(VarStoreTest, DestructionPrintsTheReportWhenSwitchedOn) {
  std::ostringstream silent;
  { VarStore store(silent); }
  EXPECT_EQ(silent.str(), "");

  ScopedEnv dump("VarStore.DumpAllVars", "1");
  std::ostringstream out;
  { VarStore store(out); }
  // The switch itself is listed because looking it up stored it. The printed report starts with an
  // extra blank line that reportText does not return.
  EXPECT_EQ(out.str(),
            "\n"
            "================================== VarStore report ===============================\n"
            "NAME                                     VALUE                                \n"
            "------------------------------------------------------------------------------\n"
            "VarStore.DumpAllVars                     1                                      \n"
            "------------------------------------------------------------------------------\n"
            "=============================== End of VarStore report ===========================\n"
            "\n");
}

}  // namespace
}  // namespace metaprobe
