// The values of the variables every run reads: which are taken and which are
// refused, and how a refused value is shown.
#include "platform/environment.h"

#include <gtest/gtest.h>

namespace zarbo {
namespace {

// Only the exact text "1" turns the trace on. Unset and empty both give Off rather than Refused,
// and every other text is Refused, even "0", "1 " with its trailing space, and "11".
TEST(RunEnvironment, OnlyOneTurnsTheTraceOn) {
  struct Case {
    const char* text;
    XTraceSetting setting;
  };
  for (const Case& c : {Case{nullptr, XTraceSetting::Off}, Case{"", XTraceSetting::Off}, Case{"1", XTraceSetting::On},
                        Case{"0", XTraceSetting::Refused}, Case{"no", XTraceSetting::Refused},
                        Case{"false", XTraceSetting::Refused}, Case{"yes", XTraceSetting::Refused},
                        Case{"1 ", XTraceSetting::Refused}, Case{"11", XTraceSetting::Refused}}) {
    // SCOPED_TRACE cannot take a null pointer, so an unset variable is labelled "(unset)" instead.
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    EXPECT_EQ(XParseTraceSetting(c.text), c.setting);
  }
}

TEST(RunEnvironment, AWindowSizeIsTwoBoundedWholeNumbers) {
  struct Case {
    const char* text;
    bool taken;
    int32_t width, height;
  };
  // Unset and empty are taken as 0x0. Each side must be a plain decimal from 64 to 16384, joined
  // by a lower-case "x": "63x48" and "16385x600" fall just outside, while "64x48" and
  // "16384x16384" sit on the edges.
  for (const Case& c :
       {Case{nullptr, true, 0, 0}, Case{"", true, 0, 0}, Case{"800x600", true, 800, 600},
        Case{"64x48", true, 64, 48}, Case{"16384x16384", true, 16384, 16384}, Case{"0x0", false, 0, 0},
        Case{"-1x-1", false, 0, 0}, Case{"text", false, 0, 0}, Case{"800x600junk", false, 0, 0},
        Case{"63x48", false, 0, 0}, Case{"64x47", false, 0, 0}, Case{"16385x600", false, 0, 0},
        Case{"+800x600", false, 0, 0}, Case{" 800x600", false, 0, 0}, Case{"800X600", false, 0, 0},
        Case{"800x", false, 0, 0}, Case{"x600", false, 0, 0}, Case{"99999999999x600", false, 0, 0}}) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    // Starting at -1 shows that the parser writes both outputs on every path, and that a refused
    // value leaves them at 0.
    int32_t width = -1, height = -1;
    std::string error;
    EXPECT_EQ(XParseWindowSize(c.text, width, height, error), c.taken);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    if (!c.taken) {
      // A refusal names the variable and quotes the value it was given.
      EXPECT_NE(error.find(std::string("ZARBO_WINDOW=\"") + c.text + "\""), std::string::npos) << error;
    }
  }
}

TEST(RunEnvironment, ALongValueIsShownCutShort) {
  EXPECT_EQ(XQuotedValue("800x600"), "\"800x600\"");
  EXPECT_EQ(XQuotedValue(std::string(40, 'a')), "\"" + std::string(40, 'a') + "\"");
  // Values of up to 40 characters are shown whole. A value of 100000 characters keeps its first
  // 40, followed by "...".
  EXPECT_EQ(XQuotedValue(std::string(100000, 'b')), "\"" + std::string(40, 'b') + "...\"");
}

// Control characters are shown escaped, and a value is never cut inside an
// escape or a character.
TEST(RunEnvironment, AValueIsShownEscaped) {
  struct Case {
    std::string value;
    std::string shown;
  };
  // 39 "a" plus the two-character escape "\n" would make 41, so the escape is dropped whole. 38
  // "a" plus a two-byte "é" reaches 40, so the second "é" is left out.
  const Case cases[] = {
      {"800\nx600", "\"800\\nx600\""},
      {"\x1b[2J\t\x7f", "\"\\x1b[2J\\t\\x7f\""},
      {std::string(39, 'a') + "\n", "\"" + std::string(39, 'a') + "...\""},
      {std::string(38, 'a') + "\xc3\xa9\xc3\xa9", "\"" + std::string(38, 'a') + "\xc3\xa9...\""},
  };
  for (const Case& c : cases) EXPECT_EQ(XQuotedValue(c.value), c.shown) << c.value;
  // Through the check of the run's variables.
  std::string error;
  int32_t width = 0, height = 0;
  // Because the newline is escaped, the message stays on one line and cannot pass off a second
  // "zarbo:" line.
  EXPECT_FALSE(XParseWindowSize("800x600\nzarbo: forged", width, height, error));
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_NE(error.find("\"800x600\\nzarbo: forged\""), std::string::npos) << error;
}

}  // namespace
}  // namespace zarbo
