#include <gtest/gtest.h>

#include "platform/dialogs.h"

using namespace zarbo;

TEST(HeadlessDialogs, RecordsBoxesAndAnswersFromScript) {
  HeadlessDialogs dialogs;
  XServiceScope<Dialogs> scope(&dialogs);
  dialogs.mQueueAnswer(XBoxAnswer_Cancel);
  EXPECT_EQ(XMessageBox("Disk full", "Error", XBoxIcon_Error, XBoxButtons_OkCancel), XBoxAnswer_Cancel);
  EXPECT_EQ(XMessageBox("Again", "Warning"), XBoxAnswer_Ok);
  auto shown = dialogs.mShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Disk full");
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_EQ(shown[0].icon, XBoxIcon_Error);
  EXPECT_EQ(shown[1].caption, "Warning");
}

TEST(Trace, CapturesFormattedLinesWithoutNewline) {
  XTraceCapture capture;
  XTrace("Invalid chunk id : %d\n", 77);
  ASSERT_EQ(capture.mLines().size(), 1u);
  EXPECT_EQ(capture.mLines()[0], "Invalid chunk id : 77");
  EXPECT_TRUE(capture.mContains("chunk id"));
}
