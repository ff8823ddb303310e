#include "game/sound/engine/sound_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/sound/engine/sound_core_log.h"
#include "game/sound/engine/wave_file.h"
#include "platform/media/compressed_audio.h"

namespace zarbo {

namespace {

constexpr const char* kManagerSource = "Source\\SoundEngine\\Private\\SoundManager";
constexpr uint32_t kSourceBlock = 4096;
constexpr uint32_t kMaxRead = 0x7fffffff;  // a read's result is signed
constexpr uint32_t kMaxRate = 192000;

bool gReadersStarted = false;

bool PcmFormatHoldsTogether(const XWaveFormat& f) {
  if (f.formatTag != XWaveFormatTag_Pcm) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.channels < 1 || f.channels > 2) return false;
  if (f.samplesPerSec < 1 || f.samplesPerSec > kMaxRate) return false;
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

class PcmReader final : public SoundReader {
 public:
  std::unique_ptr<WaveFile> mpFile;
  WaveChunk mRiff;
  WaveChunk mData;
  uint32_t muDataSize = 0;

  bool mRewind() override { return WaveFileFindData(*mpFile, mRiff, mData); }
  int32_t mRead(void* destination, uint32_t count) override {
    uint32_t read = 0;
    if (!WaveFileRead(*mpFile, std::min(count, kMaxRead), destination, mData, read)) return -1;
    return int32_t(read);
  }
  uint32_t mSize() const override { return muDataSize; }
};

// Converts the data chunk in source blocks of 4096 bytes (or one block, when a
// block is larger). Block codecs convert whole blocks only: the bytes of a
// block cut by the end of a source block stay at the front of the buffer and
// are completed by the next read of the file. The part of a block the data
// ends in is never converted.
class AcmReader final : public SoundReader {
 public:
  std::unique_ptr<WaveFile> mpFile;
  WaveChunk mRiff;
  WaveChunk mData;
  std::unique_ptr<XAudioCodecStream> mpStream;
  std::vector<uint8_t> mSource;  // its size is the source block length
  uint32_t muSourceHeld = 0;     // unconverted bytes at the front of mSource
  std::vector<uint8_t> mDestination;
  size_t muHandedOut = 0;  // bytes of mDestination already delivered
  bool mbEnded = false;    // the data chunk is converted to its end
  uint32_t muSize = 0;

  bool mRewind() override {
    if (!WaveFileFindData(*mpFile, mRiff, mData)) return false;
    mpStream->mReset();
    muSourceHeld = 0;
    mDestination.clear();
    muHandedOut = 0;
    mbEnded = false;
    return true;
  }

  int32_t mRead(void* destination, uint32_t count) override {
    count = std::min(count, kMaxRead);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t delivered = 0;
    auto takeConverted = [&] {
      const size_t n = std::min<size_t>(count - delivered, mDestination.size() - muHandedOut);
      if (n) std::memcpy(out + delivered, mDestination.data() + muHandedOut, n);
      muHandedOut += n;
      delivered += uint32_t(n);
    };
    takeConverted();
    while (delivered < count) {
      if (mbEnded) {
        std::memset(out + delivered, 0, count - delivered);  // 16-bit silence, not counted
        break;
      }
      uint32_t got = 0;
      if (!WaveFileRead(*mpFile, uint32_t(mSource.size()) - muSourceHeld, mSource.data() + muSourceHeld,
                        mData, got))
        break;
      muSourceHeld += got;
      const bool end = got == 0;
      uint32_t used = 0;
      if (mpStream->mConvert(mSource.data(), muSourceHeld, end, mDestination, used) != XAudioCodecResult_Ok)
        break;
      std::memmove(mSource.data(), mSource.data() + used, muSourceHeld - used);
      muSourceHeld -= used;
      if (end) {
        mbEnded = true;
        muSourceHeld = 0;
      }
      muHandedOut = 0;
      takeConverted();
    }
    return int32_t(delivered);
  }

  uint32_t mSize() const override { return muSize; }

  // A stream codec's size: the data decoded once from start to end.
  bool mMeasure() {
    std::vector<uint8_t> scratch(65536);
    uint64_t total = 0;
    for (;;) {
      const int32_t n = mRead(scratch.data(), uint32_t(scratch.size()));
      if (n < 0) return false;
      total += uint32_t(n);
      if (total > kMaxRead) return false;
      if (mbEnded && muHandedOut == mDestination.size()) break;
      if (uint32_t(n) < scratch.size()) return false;  // the file failed before the end
    }
    muSize = uint32_t(total);
    return mRewind();
  }
};

}  // namespace

std::unique_ptr<SoundReader> SoundReaderPcmOpen(const char* path, XWaveFormat& format) {
  auto reader = std::make_unique<PcmReader>();
  XWaveFormat read;
  if (!WaveFileOpen(path, reader->mpFile, read, reader->mRiff)) return nullptr;
  if (!PcmFormatHoldsTogether(read)) return nullptr;
  if (!reader->mRewind()) return nullptr;
  reader->muDataSize = reader->mData.remaining;
  format = std::move(read);
  return reader;
}

std::unique_ptr<SoundReader> SoundReaderAcmOpen(const char* path, XWaveFormat& format) {
  auto reader = std::make_unique<AcmReader>();
  XWaveFormat source;
  if (!WaveFileOpen(path, reader->mpFile, source, reader->mRiff)) {
    SOUND_CORE_REPORT(kManagerSource, "ACM decompressor: Could not open \"%s\" as a WAVE", path ? path : "");
    return nullptr;
  }
  XWaveFormat pcm;
  const int suggested = XAudioCodecSuggestPcm(source, pcm);
  if (suggested != XAudioCodecResult_Ok) {
    SOUND_CORE_REPORT(kManagerSource,
                      "ACM decompressor: Could not find a driver for \"%s\" (format tag %d): mmr = %d", path,
                      int(source.formatTag), suggested);
    return nullptr;
  }
  if (XAudioCodecStream::mOpen(source, pcm, reader->mpStream) != XAudioCodecResult_Ok) return nullptr;
  reader->mSource.resize(std::max(kSourceBlock, reader->mpStream->mBlockAlign()));
  if (!reader->mRewind()) return nullptr;
  if (reader->mpStream->mIsBlockCodec()) {
    uint32_t size = 0;
    if (reader->mpStream->mSize(reader->mData.remaining, size) != XAudioCodecResult_Ok || size > kMaxRead)
      return nullptr;
    reader->muSize = size;
  } else if (!reader->mMeasure()) {
    return nullptr;
  }
  format = std::move(pcm);
  return reader;
}

bool SoundReadersInit() {
  if (gReadersStarted) return false;
  gReadersStarted = true;
  return true;
}

void SoundReadersShutdown() {
  gReadersStarted = false;
}

std::unique_ptr<SoundReader> SoundReaderOpen(const char* path, XWaveFormat& format) {
  static constexpr SoundReaderOpenFn kKinds[] = {SoundReaderPcmOpen, SoundReaderAcmOpen};
  if (!gReadersStarted) return nullptr;
  for (SoundReaderOpenFn open : kKinds)
    if (std::unique_ptr<SoundReader> reader = open(path, format)) return reader;
  return nullptr;
}

}  // namespace zarbo
