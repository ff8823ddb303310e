// Writes the WAVE files that seed the sound readers' fuzz target:
//   make_wave_seeds <folder>
// PCM 8/16-bit mono and stereo, IMA and MS ADPCM, A-law, mu-law, GSM and
// MPEG layer 3 headers, a LIST chunk before "fmt ", odd chunk sizes.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/audio_reference.h"
#include "content/wave_writer.h"

using namespace zarbo;

namespace {

// Opens the file in binary mode and returns false if the open, the write or the close fails. The
// close runs even after a short write, so no handle is left open.
bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// Returns interleaved samples, frame by frame. Channel c steps 0.07*(c+1) radians per frame at
// amplitude 9000, so the second channel turns twice as fast as the first. For example, frame 10 of
// channel 0 is lrint(9000*sin(0.7)), about 5798.
std::vector<int16_t> Tone(size_t frames, uint16_t channels) {
  std::vector<int16_t> out(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (uint16_t c = 0; c < channels; ++c)
      out[i * channels + c] = int16_t(std::lrint(9000.0 * std::sin(0.07 * double(i) * (c + 1))));
  return out;
}

// Keeps the high byte of each 16-bit sample and moves it to unsigned 8-bit around 128. For
// example, 9000>>8 is 35, giving 163, and -9000>>8 is -36, giving 92.
std::vector<uint8_t> Pcm8(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) out.push_back(uint8_t((s >> 8) + 128));
  return out;
}

// MS ADPCM blocks with valid headers (predictor 0..6, a delta, two samples
// per channel) and arbitrary nibbles.
std::vector<uint8_t> MsAdpcmBlocks(uint32_t blocks, uint16_t blockAlign, uint16_t channels) {
  std::vector<uint8_t> out;
  // The seed is fixed, so every run writes the same blocks.
  uint32_t seed = 777;
  // A linear congruential step; the top byte of the state is the one returned.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return uint8_t(seed >> 24);
  };
  for (uint32_t b = 0; b < blocks; ++b) {
    std::vector<uint8_t> block(blockAlign);
    // Fills the whole block with pseudo-random bytes first, so every byte past the header stays
    // arbitrary.
    for (uint8_t& byte : block) byte = next();
    // The header starts with one predictor byte per channel, each kept in 0..6.
    for (uint16_t c = 0; c < channels; ++c) block[c] = uint8_t(next() % 7);
    // After the predictors, each channel gets a little-endian 16-bit delta with a low byte in
    // 16..215 and a high byte of 0.
    for (uint16_t c = 0; c < channels; ++c) {  // delta of 16 and up
      block[channels + 2 * c] = uint8_t(16 + next() % 200);
      block[channels + 2 * c + 1] = 0;
    }
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // Both tones are 200 frames long; the stereo one holds 400 samples.
  const std::vector<int16_t> mono = Tone(200, 1), stereo = Tone(200, 2);
  XWaveFormat gsm;
  gsm.formatTag = XWaveFormatTag_Gsm610;
  gsm.channels = 1;
  gsm.samplesPerSec = 8000;
  // At 8000 Hz, 25 blocks a second of 65 bytes give 1625.
  gsm.avgBytesPerSec = 1625;
  gsm.blockAlign = 65;
  gsm.extra = {0x40, 0x01};
  XWaveFormat mp3;
  mp3.formatTag = XWaveFormatTag_MpegLayer3;
  mp3.channels = 1;
  mp3.samplesPerSec = 22050;
  mp3.avgBytesPerSec = 4000;
  mp3.blockAlign = 1;
  mp3.extra = {1, 0, 2, 0, 0, 0, 104, 0, 1, 0, 0x71, 0x05};
  // One frame header of MPEG-2 layer 3, 22050 Hz mono, then zeros.
  std::vector<uint8_t> mp3Data = {0xFF, 0xF3, 0x40, 0xC4};
  // Pads the data with zeros to 300 bytes after the four header bytes.
  mp3Data.resize(300, 0);

  // Holds every byte value once, so the A-law and mu-law seeds carry each code. In stereo these
  // 256 bytes make 128 frames.
  std::vector<uint8_t> codes(256);
  for (int i = 0; i < 256; ++i) codes[i] = uint8_t(i);

  const XWaveFormat pcm16s = XTestPcmFormat(22050, 2, 16);
  // In odd_chunks.wav the "odd " body is 3 bytes, the data body is 101 bytes and the tail is 1
  // byte, so every chunk after "fmt " has an odd size.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"pcm8_mono.wav", XTestWaveFile(XTestPcmFormat(11025, 1, 8), Pcm8(mono))},
      {"pcm8_stereo.wav", XTestWaveFile(XTestPcmFormat(11025, 2, 8), Pcm8(stereo))},
      {"pcm16_mono.wav", XTestWaveFile(XTestPcmFormat(22050, 1, 16), XTestPcm16Bytes(mono))},
      {"pcm16_stereo.wav", XTestWaveFile(pcm16s, XTestPcm16Bytes(stereo))},
      {"pcm16_fmt18.wav",
       XTestRiffFile({XTestFmtChunk(pcm16s, true), XTestDataChunk(XTestPcm16Bytes(stereo))})},
      {"list_before_fmt.wav", XTestRiffFile({XTestListChunk("seed"), XTestFmtChunk(pcm16s),
                                             XTestDataChunk(XTestPcm16Bytes(stereo))})},
      {"odd_chunks.wav", XTestRiffFile({XTestFmtChunk(XTestPcmFormat(8000, 1, 8)),
                                        {"odd ", {1, 2, 3}, {}},
                                        XTestDataChunk(Pcm8(Tone(101, 1))),
                                        {"tail", {9}, {}}})},
      {"ima_mono_36.wav",
       XTestWaveFile(XTestImaAdpcmFormat(22050, 1, 36), XTestImaEncode(Tone(650, 1), 36, 1))},
      {"ima_stereo_72.wav", XTestWaveFile(XTestImaAdpcmFormat(22050, 2, 72), XTestImaEncode(stereo, 72, 2))},
      {"ms_mono_64.wav", XTestWaveFile(XTestMsAdpcmFormat(11025, 1, 64), MsAdpcmBlocks(6, 64, 1))},
      {"ms_stereo_128.wav", XTestWaveFile(XTestMsAdpcmFormat(22050, 2, 128), MsAdpcmBlocks(4, 128, 2))},
      {"alaw.wav", XTestWaveFile(XTestG711Format(XWaveFormatTag_ALaw, 8000, 1), codes)},
      {"mulaw_stereo.wav", XTestWaveFile(XTestG711Format(XWaveFormatTag_MuLaw, 8000, 2), codes)},
      {"gsm.wav", XTestWaveFile(gsm, std::vector<uint8_t>(65 * 3, 0x55))},
      {"mp3.wav", XTestWaveFile(mp3, mp3Data)},
  };
  // Files are written in list order. The first failure ends the run with 1, leaving the later
  // seeds unwritten.
  for (const auto& [name, bytes] : seeds) {
    if (!Write(folder, name, bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}
