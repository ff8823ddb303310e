// Sound readers: objects that deliver a WAVE file's sound as PCM bytes. Two
// kinds, asked in this order: the PCM reader (plain PCM files) and the
// compressed reader (formats the compressed-audio service converts to 16-bit
// PCM, in source blocks of 4096 bytes).
//
// A reader is closed by destroying it; that releases its file, codec and
// buffers.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/wave_format.h"

namespace zarbo {

class SoundReader {
 public:
  virtual ~SoundReader() = default;
  // Back to the first byte of the data; true on success.
  virtual bool mRewind() = 0;
  // Reads up to `count` bytes into `destination`: the bytes delivered, or -1
  // on error.
  virtual int32_t mRead(void* destination, uint32_t count) = 0;
  // The PCM bytes the reader delivers from the start of the data to its end.
  virtual uint32_t mSize() const = 0;
};

// A kind's open: the reader for `path`, with the PCM format it delivers in
// `format`, or null when this kind does not read the file.
using SoundReaderOpenFn = std::unique_ptr<SoundReader> (*)(const char* path, XWaveFormat& format);

// Plain PCM: 8 or 16 bits, 1 or 2 channels, rate 1..192000, block align =
// channels x bits / 8 and bytes per second = rate x block align.
std::unique_ptr<SoundReader> SoundReaderPcmOpen(const char* path, XWaveFormat& format);
// Compressed formats with a non-zero block align and 1 or 2 channels.
std::unique_ptr<SoundReader> SoundReaderAcmOpen(const char* path, XWaveFormat& format);

// One started flag for the readers: Init fails when they already run.
bool SoundReadersInit();
void SoundReadersShutdown();
// The first reader kind that opens the file; null while the readers are
// stopped or when no kind reads it.
std::unique_ptr<SoundReader> SoundReaderOpen(const char* path, XWaveFormat& format);

}  // namespace zarbo
