// The engine's debug lines for the readers' two messages.
#include <regex>

#include "platform/dialogs.h"
#include "sound_reader_fixture.h"

namespace zarbo {
namespace {

// Each failed open writes one numbered debug line, and the numbers count from SDBG0000. The
// unknown format tag 0x1234 appears in the message in decimal as 4660.
TEST_F(SoundReaderTest, ReaderMessagesAreNumberedDebugLines) {
  XWaveFormat odd = XTestPcmFormat(8000, 1, 8);
  odd.formatTag = 0x1234;
  // The file name contains printf conversions, which checks that the name is written as text.
  const std::string unknown = mWrite("100%s%n.wav", XTestWaveFile(odd, std::vector<uint8_t>(16, 0)));
  XTraceCapture trace;
  XWaveFormat format;
  EXPECT_EQ(SoundReaderOpen("missing.wav", format), nullptr);
  EXPECT_EQ(SoundReaderOpen(unknown.c_str(), format), nullptr);
  const std::vector<std::string> lines = trace.mLines();
  // Exactly one line is written per failed open, with nothing more from either call.
  ASSERT_EQ(lines.size(), 2u);
  // The file name's "%s%n" is text, never a format.
  const std::regex expected[] = {
      std::regex(R"(SDBG0000: Source\\SoundEngine\\Private\\SoundManager: )"
                 R"(ACM decompressor: Could not open "missing\.wav" as a WAVE, \d+)"),
      std::regex(
          R"(SDBG0001: Source\\SoundEngine\\Private\\SoundManager: )"
          R"(ACM decompressor: Could not find a driver for "100%s%n\.wav" \(format tag 4660\): mmr = 1, \d+)"),
  };
  // The trailing \d+ in each pattern matches the site number that follows the message.
  for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(std::regex_match(lines[i], expected[i])) << lines[i];
}

// SoundCoreLogReset restarts the counter at zero. SoundCoreSetSite sets the source path in front
// of the message and the number appended after its ", ". The message itself is formatted
// printf-style, so 0.2 with %.3f prints as 0.200.
TEST(SoundCoreLog, FormatsTheMessageAndCountsFromZero) {
  SoundCoreLogReset();
  XTraceCapture trace;
  SoundCoreSetSite("Source\\SoundEngine\\Private\\SoundCore", 42);
  SoundCoreLog("Update %.3f is less than min %.3f, reducing # of buffers", 0.125, 0.2);
  SoundCoreSetSite("Source\\SoundEngine\\Private\\SoundCore", 7);
  SoundCoreLog("%s", "SoundCore failed to initialise Mixer");
  EXPECT_EQ(
      trace.mLines(),
      (std::vector<std::string>{
          "SDBG0000: Source\\SoundEngine\\Private\\SoundCore: Update 0.125 is less than min 0.200, reducing "
          "# "
          "of buffers, 42",
          "SDBG0001: Source\\SoundEngine\\Private\\SoundCore: SoundCore failed to initialise Mixer, 7"}));
}

}  // namespace
}  // namespace zarbo
