// RIFF WAVE files read through the path resolver: the "fmt " record, the
// "data" chunk, and reads inside it.
//
// Every file is untrusted. Chunk sizes are kept as the file gives them, but
// every read is bounded by what the RIFF chunk and the file hold; odd-sized
// chunks are followed by a pad byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/media/wave_format.h"

namespace zarbo {

// A chunk's header as the file gives it, with where its bytes start.
struct WaveChunk {
  uint32_t id = 0;
  uint32_t size = 0;       // the size in the header
  uint32_t formType = 0;   // "WAVE" for the RIFF chunk
  uint64_t offset = 0;     // the first byte after the header (after the form type for RIFF)
  uint32_t remaining = 0;  // data chunk: bytes not yet read, never more than the file holds
};

// An open WAVE file; closed when destroyed.
class WaveFile {
 public:
  ~WaveFile();
  WaveFile(const WaveFile&) = delete;
  WaveFile& operator=(const WaveFile&) = delete;

 private:
  WaveFile(FILE* file, uint64_t size) : mpFile(file), mu64Size(size) {}
  friend bool WaveFileOpen(const char*, std::unique_ptr<WaveFile>&, XWaveFormat&, WaveChunk&);
  friend bool WaveFileFindData(WaveFile&, const WaveChunk&, WaveChunk&);
  friend bool WaveFileRead(WaveFile&, uint32_t, void*, WaveChunk&, uint32_t&);

  FILE* mpFile;
  uint64_t mu64Size;
};

// Opens a WAVE file: the first chunk must be "RIFF" with the form "WAVE", and
// its "fmt " chunk must hold at least 16 bytes. A format other than PCM reads
// its extra-size field and extra bytes, which must fit in the "fmt " chunk
// (a 16-byte "fmt " record has no extra bytes). False, with nothing open, on
// any failure.
bool WaveFileOpen(const char* path, std::unique_ptr<WaveFile>& file, XWaveFormat& format, WaveChunk& riff);
// Finds the "data" chunk inside the RIFF chunk and positions the file at its
// start; its remaining size is the whole chunk again (a rewind).
bool WaveFileFindData(WaveFile& file, const WaveChunk& riff, WaveChunk& data);
// Reads min(count, remaining) bytes of the data chunk; false (read 0) when the
// file cannot deliver them.
bool WaveFileRead(WaveFile& file, uint32_t count, void* destination, WaveChunk& data, uint32_t& read);

constexpr uint32_t WaveFourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

}  // namespace zarbo
