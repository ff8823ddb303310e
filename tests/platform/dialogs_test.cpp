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

// Problems noted while an account is open are said in one line when it
// closes, against the innermost account; a file is said once however its
// name is spelt, and a reader's own line is not repeated.
TEST(ContentFile, ProblemsAreSaidOnceAgainstTheInnermostFile) {
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    XContentFile outer("Levels\\One.lvl", "the level goes on");
    XContentProblem("Chunk 7 at 10: length 99 runs past the end of the file; chunk refused");
    {
      XContentFile inner("Graphics\\Page.spr", "its sprites are not shown");
      XContentProblem("frame 3 refused");
      XContentProblem("frame 4 refused");
    }
    outer.mAddLoss("12 keys not loaded");
  }
  { XContentFile clean("Clean.txt", "nothing"); }
  {
    XContentFile again("levels/one.lvl", "the level goes on");
    XContentProblem("another problem");
  }
  {
    XContentFile own("Own.bin", "it is ignored");
    XWarn("Own.bin", "is damaged; it is ignored");
    XContentProblem("a problem the reader said itself");
  }
  XContentProblem("a problem outside any file");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "zarbo: Graphics\\Page.spr: frame 3 refused (and 1 more); its sprites are not shown\n"
            "zarbo: Levels\\One.lvl: Chunk 7 at 10: length 99 runs past the end of the file; chunk refused; "
            "12 keys not loaded; the level goes on\n"
            "zarbo: Own.bin: is damaged; it is ignored\n");
  XWarnReset();
}

// A file reported again (a page the game tries each time it would draw it)
// gives no second "zarbo:" line, not in the trace either, which reaches
// stderr when it is on.
TEST(ContentFile, AFileReportedAgainIsSaidOnceInTheTraceToo) {
  XWarnReset();
  testing::internal::CaptureStderr();
  XTraceCapture capture;
  XWarn("Graphics\\Sprites\\cosh.spr", "cannot be opened; its sprites are not shown");
  XWarn("Graphics\\Sprites\\cosh.spr", "cannot be opened; its sprites are not shown");
  XWarnWrite("screenshot", "dump0000.bmp", "cannot be written");
  XWarnWrite("screenshot", "dump0001.bmp", "cannot be written");
  const std::string err = testing::internal::GetCapturedStderr();
  int said = 0;
  for (const std::string& line : capture.mLines()) said += line.rfind("zarbo: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(said, 2);
  EXPECT_EQ(err,
            "zarbo: Graphics\\Sprites\\cosh.spr: cannot be opened; its sprites are not shown\n"
            "zarbo: dump0000.bmp: cannot be written\n");
  EXPECT_TRUE(capture.mContains("cosh.spr: cannot be opened; its sprites are not shown (reported before)"));
  XWarnReset();
}
