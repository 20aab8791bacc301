/*
 * Pins the exact text of a log line for the five Qt message levels, with a fixed time so that the
 * clock plays no part.
 */
#include "posemill/message_log.h"

#include <gtest/gtest.h>

namespace posemill {
namespace {

TEST(MessageLog, LineHasStampLevelAndMessage) {
  const QDateTime when(QDate(2025, 3, 1), QTime(14, 5, 9));
  EXPECT_EQ(format_log_line(QtInfoMsg, when, "========Start POSEMILL==========="),
            "(2025-03-01 14:05:09 )[Info] ========Start POSEMILL===========");
  EXPECT_EQ(format_log_line(QtDebugMsg, when, "x"), "(2025-03-01 14:05:09 )[Debug] x");
  EXPECT_EQ(format_log_line(QtWarningMsg, when, "x"), "(2025-03-01 14:05:09 )[Warning] x");
  EXPECT_EQ(format_log_line(QtCriticalMsg, when, "x"), "(2025-03-01 14:05:09 )[Critical] x");
  // A "%1" inside the message must survive, which holds because arg() with several arguments fills
  // its markers in one pass.
  EXPECT_EQ(format_log_line(QtFatalMsg, when, "%1 stays"), "(2025-03-01 14:05:09 )[Fatal] %1 stays");
}

}  // namespace
}  // namespace posemill
