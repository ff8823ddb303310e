// Which files each reader kind opens: a table of generated files.
#include <optional>

#include "platform/dialogs.h"
#include "sound_reader_fixture.h"
#include "content/audio_reference.h"

namespace zarbo {
namespace {

// Fills `count` bytes with `seed + i * 7`, wrapping past 255, so neighbouring bytes always differ
// and a reader that skips or repeats bytes is caught; for example Bytes(3, 3) gives 3, 10, 17.
std::vector<uint8_t> Bytes(size_t count, uint8_t seed) {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = uint8_t(seed + i * 7);
  return out;
}

// Returns a copy with only the tag changed, so the rest of the fmt fields stay consistent; the
// "unknown tag" case uses 0x1234, which the expected debug line prints as 4660.
XWaveFormat WithTag(XWaveFormat format, uint16_t tag) {
  format.formatTag = tag;
  return format;
}

// One generated file and what each reader kind must do with it; `size` is checked only when it is
// set and some reader opens the file.
struct FormatCase {
  const char* name;
  std::vector<uint8_t> file;
  bool pcmOpens;
  bool acmOpens;
  std::optional<uint32_t> size;  // of the reader that opens it
  const char* log = nullptr;     // a fragment of the compressed reader's debug line
};

std::vector<FormatCase> Cases() {
  const XWaveFormat pcm16 = XTestPcmFormat(22050, 2, 16);
  const XWaveFormat ima = XTestImaAdpcmFormat(22050, 1, 36);
  const std::vector<uint8_t> pcmData = Bytes(400, 3);
  // With 36-byte mono IMA blocks, each block holds a 4-byte header plus 32 bytes of 4-bit codes,
  // so it decodes to 65 samples; 650 samples fill exactly 10 blocks.
  const std::vector<uint8_t> imaData = XTestImaEncode(std::vector<int16_t>(650, 1000), 36, 1);  // 10 blocks
  std::vector<uint8_t> notRiff = XTestWaveFile(pcm16, pcmData);
  // Breaks the fourth letter of the leading "RIFF" tag.
  notRiff[3] = 'X';
  XWaveFormat bigExtra = ima;
  std::vector<uint8_t> bigExtraFmt = XTestWaveFmtBytes(bigExtra);
  // Offset 16 is the first byte after the 16 base fmt fields, the low byte of the extra-size
  // field.
  bigExtraFmt[16] = 40;  // says 40 extra bytes; the chunk holds 2
  XWaveFormat pcmBadAlign = pcm16;
  // For 16-bit stereo the block align is 4 and the byte rate is 22050 * 4 = 88200, so 3 here and
  // 88201 below contradict the other fields.
  pcmBadAlign.blockAlign = 3;
  XWaveFormat pcmBadRate = pcm16;
  pcmBadRate.avgBytesPerSec += 1;
  XWaveFormat imaNoAlign = ima;
  imaNoAlign.blockAlign = 0;
  XWaveFormat imaTiny = ima;
  imaTiny.blockAlign = 3;
  XWaveFormat imaThree = ima;
  imaThree.channels = 3;
  std::vector<uint8_t> pcmShortFmt = XTestWaveFmtBytes(pcm16);
  // Cutting the chunk to 14 bytes drops the bits-per-sample field.
  pcmShortFmt.resize(14);
  std::vector<uint8_t> truncated = XTestWaveFile(XTestPcmFormat(11025, 1, 8), pcmData);
  // The data chunk still claims 400 bytes but only 300 remain in the file, so the PCM reader is
  // expected to report 300.
  truncated.resize(truncated.size() - 100);
  // The decoded size is 10 blocks * 65 samples * 2 bytes = 1300.
  const uint32_t imaSize = 10 * 65 * 2;

  return {
      {"pcm", XTestWaveFile(pcm16, pcmData), true, false, 400},
      {"not RIFF", notRiff, false, false, {}, "Could not open \"not RIFF.wav\" as a WAVE"},
      {"not WAVE",
       XTestRiffFile({XTestFmtChunk(pcm16), XTestDataChunk(pcmData)}, "AVI "),
       false,
       false,
       {},
       "Could not open"},
      {"fmt of 14 bytes",
       XTestRiffFile({{"fmt ", pcmShortFmt, {}}, XTestDataChunk(pcmData)}),
       false,
       false,
       {},
       "Could not open"},
      {"pcm fmt of 18 bytes", XTestRiffFile({XTestFmtChunk(pcm16, true), XTestDataChunk(pcmData)}), true,
       false, 400},
      {"data after an odd chunk",
       XTestRiffFile({XTestFmtChunk(pcm16), {"odd ", {1, 2, 3}, {}}, XTestDataChunk(pcmData)}), true, false,
       400},
      {"LIST before fmt",
       XTestRiffFile({XTestListChunk("tone"), XTestFmtChunk(pcm16), XTestDataChunk(pcmData)}), true, false,
       400},
      {"empty pcm data", XTestWaveFile(pcm16, {}), true, false, 0},
      {"empty ima data", XTestWaveFile(ima, {}), false, true, 0},
      {"ima", XTestWaveFile(ima, imaData), false, true, imaSize},
      {"ima with a cut last block",
       XTestWaveFile(ima,
                     [&] {
                       auto d = imaData;
                       // Leaving 5 bytes out of the tenth block makes it incomplete, so the
                       // expected size counts only 9 blocks: 1300 - 130 = 1170.
                       d.resize(d.size() - 5);
                       return d;
                     }()),
       false, true, imaSize - 65 * 2},
      {"data longer than the file", truncated, true, false, 300},
      {"no data chunk", XTestRiffFile({XTestFmtChunk(pcm16)}), false, false, {}},
      {"unknown tag",
       XTestWaveFile(WithTag(ima, 0x1234), imaData),
       false,
       false,
       {},
       "Could not find a driver for \"unknown tag.wav\" (format tag 4660): mmr = 1"},
      {"extra size beyond the fmt chunk",
       XTestRiffFile({{"fmt ", bigExtraFmt, {}}, XTestDataChunk(imaData)}),
       false,
       false,
       {},
       "Could not open"},
      {"pcm 24 bits",
       XTestWaveFile(XTestPcmFormat(22050, 1, 24), pcmData),
       false,
       false,
       {},
       "(format tag 1)"},
      {"pcm 3 channels", XTestWaveFile(XTestPcmFormat(22050, 3, 16), pcmData), false, false, {}},
      {"pcm rate 0", XTestWaveFile(XTestPcmFormat(0, 1, 16), pcmData), false, false, {}},
      {"pcm rate 192001", XTestWaveFile(XTestPcmFormat(192001, 1, 8), pcmData), false, false, {}},
      {"pcm block align off", XTestWaveFile(pcmBadAlign, pcmData), false, false, {}},
      {"pcm bytes per second off", XTestWaveFile(pcmBadRate, pcmData), false, false, {}},
      {"ima block align 0", XTestWaveFile(imaNoAlign, imaData), false, false, {}, "mmr = 2"},
      {"ima 3 channels", XTestWaveFile(imaThree, imaData), false, false, {}, "mmr = 2"},
      {"ima block shorter than its header", XTestWaveFile(imaTiny, imaData), false, false, {}},
  };
}

// Each file is tried with the PCM reader, the compressed reader and SoundReaderOpen, which must
// open it exactly when either kind does.
TEST_F(SoundReaderTest, EachKindOpensOnlyTheFilesItReads) {
  for (FormatCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = mWrite(std::string(c.name) + ".wav", c.file);
    XWaveFormat format;
    std::unique_ptr<SoundReader> pcm = SoundReaderPcmOpen(path.c_str(), format);
    // The capture starts after the PCM attempt, so any debug lines from that attempt are not among
    // those checked.
    XTraceCapture trace;
    std::unique_ptr<SoundReader> acm = SoundReaderAcmOpen(path.c_str(), format);
    EXPECT_EQ(pcm != nullptr, c.pcmOpens);
    EXPECT_EQ(acm != nullptr, c.acmOpens);
    std::unique_ptr<SoundReader> any = SoundReaderOpen(path.c_str(), format);
    EXPECT_EQ(any != nullptr, c.pcmOpens || c.acmOpens);
    if (any && c.size) {
      EXPECT_EQ(any->mSize(), *c.size);
    }
    if (c.log) {
      // The first captured line is printed to show what was logged instead.
      EXPECT_TRUE(trace.mContains(c.log)) << (trace.mLines().empty() ? "" : trace.mLines()[0]);
    }
    if (c.acmOpens) {
      // A compressed open that succeeds must log nothing.
      EXPECT_TRUE(trace.mLines().empty());
    }
  }
}

TEST_F(SoundReaderTest, PcmReaderDeliversTheDataChunkAndTheFileFormat) {
  const XWaveFormat format = XTestPcmFormat(11025, 1, 8);
  const std::vector<uint8_t> data = Bytes(301, 9);
  // The 1-byte chunk needs RIFF padding, the pad chunk is also odd-sized, and the 301 data bytes
  // end on an odd length, so every chunk walk has to honour padding to reach the data.
  const std::string path = mWrite("odd.wav", XTestRiffFile({{"odd ", {7}, {}},
                                                            XTestFmtChunk(format, true),
                                                            {"pad ", Bytes(5, 1), {}},
                                                            XTestDataChunk(data),
                                                            XTestListChunk("after")}));
  XWaveFormat got;
  std::unique_ptr<SoundReader> reader = SoundReaderOpen(path.c_str(), got);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(got, format);
  // The data is 301 = 4 * 64 + 45 bytes, so the last read must return a short count of 45.
  EXPECT_EQ(mReadAll(*reader, 64), data);
  uint8_t more[8];
  // After the data chunk, reads return 0 and do not run on into the LIST chunk.
  EXPECT_EQ(reader->mRead(more, sizeof more), 0);
}

TEST_F(SoundReaderTest, ReadersOpenNothingWhileStopped) {
  const std::string path = mWrite("a.wav", XTestWaveFile(XTestPcmFormat(8000, 1, 8), Bytes(10, 0)));
  XWaveFormat format;
  // The fixture has already started the readers, so a second start reports false.
  EXPECT_FALSE(SoundReadersInit());  // already running
  EXPECT_NE(SoundReaderOpen(path.c_str(), format), nullptr);
  SoundReadersShutdown();
  EXPECT_EQ(SoundReaderOpen(path.c_str(), format), nullptr);
  // This leaves the readers running, so the fixture's destructor shuts down a live set.
  EXPECT_TRUE(SoundReadersInit());
}

}  // namespace
}  // namespace zarbo
