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

// Names holding control characters, bytes that are no text, or thousands of
// characters, through every function that prints one: each gives one line
// whose name is shown escaped and whole, however long, and which ends with
// what the game does, on stderr and in the trace alike.
TEST(WarningLines, NamesAreShownEscapedAndTheVerdictIsNeverCut) {
  const std::string longPath = "/" + std::string(1990, 'a') + "/" + std::string(1995, 'b') + "/settings.txt";
  ASSERT_EQ(longPath.size(), 4000u);
  std::string ones;
  for (int i = 0; i < 2000; ++i) ones += "\\x01";
  struct Case {
    const char* what;
    std::string name;
    std::string escaped;  // the whole name escaped: as the line shows it
  };
  const Case cases[] = {
      {"newline", "dir\nzarbo: forged.txt", "dir\\nzarbo: forged.txt"},
      {"tab and return", "a\tb\r", "a\\tb\\r"},
      {"escape sequence", "\x1b[31mred", "\\x1b[31mred"},
      {"delete", "del\x7f.bmp", "del\\x7f.bmp"},
      {"backslash", "Vehicles\\new.zqv", "Vehicles\\new.zqv"},
      {"text", "caf\xc3\xa9 \xe2\x82\xac.txt", "caf\xc3\xa9 \xe2\x82\xac.txt"},
      {"no text", "bad\xff\xc3.txt\xe2\x82", "bad\\xff\\xc3.txt\\xe2\\x82"},
      {"C1 control", "c1\xc2\x9b" "2J", "c1\\xc2\\x9b" "2J"},
      {"4000 characters", longPath, longPath},
      {"10,000 characters", longPath + "/" + std::string(5999, 'c'), longPath + "/" + std::string(5999, 'c')},
      {"2000 escapes", std::string(2000, '\x01'), ones},
  };
  const std::string verdict = "the settings of this run are not saved";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& escaped = c.escaped;
    EXPECT_EQ(XPrintable(c.name), escaped);
    EXPECT_EQ(XPrintable(escaped), escaped);  // shown twice, shown the same
    EXPECT_EQ(XPrintableName(c.name), escaped);
    // The name given as the file, and again inside what is said of it.
    const std::string expected = {
        "zarbo: " + escaped + ": cannot be written to " + escaped + ": Permission denied; " + verdict + "\n"};
    const auto say = [&](int how) {
      XWarnReset();
      XTraceCapture trace;
      testing::internal::CaptureStderr();
      if (how == 0) {
        XWarn(c.name, "cannot be written to %s: Permission denied; %s\n", c.name.c_str(), verdict.c_str());
      } else if (how == 1) {
        XWarnWrite("settings", c.name, "cannot be written to %s: Permission denied; %s", c.name.c_str(),
                   verdict.c_str());
      } else {
        XContentFile account(c.name, verdict);
        XContentProblem("cannot be written to %s: Permission denied\n", c.name.c_str());
      }
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err, expected) << how;
      const std::vector<std::string> named = trace.mNamedLines();
      ASSERT_EQ(named.size(), 1u) << how;
      EXPECT_EQ(named[0] + "\n", expected) << how;
      for (const std::string& line : trace.mLines())
        EXPECT_EQ(line.find_first_of("\n\r\t\x1b\x7f"), std::string::npos) << how << ": " << line;
    };
    for (int how = 0; how < 3; ++how) say(how);
  }
  XWarnReset();
}

// A trace line is never cut however long it is, and shows what it holds
// escaped.
TEST(Trace, LongLinesAreWholeAndControlCharactersEscaped) {
  XTraceCapture capture;
  const std::string path(5000, 'p');
  XTrace("Settings: changes could not be saved to %s\n", (path + "\x1b[2J\nzarbo: x").c_str());
  ASSERT_EQ(capture.mLines().size(), 1u);
  EXPECT_EQ(capture.mLines()[0], "Settings: changes could not be saved to " + path + "\\x1b[2J\\nzarbo: x");
}
