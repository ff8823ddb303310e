/*
 * Parses a RIFF WAVE file into its format record and streams the bytes of its data chunk.
 * WaveFileOpen checks the 12-byte RIFF/WAVE header, decodes the "fmt " chunk and hands back the
 * open file with the outer RIFF chunk. The caller passes that RIFF chunk to WaveFileFindData,
 * which seeks to the data chunk and resets its remaining count. WaveFileRead then reads from the
 * current file position and counts down remaining. Each chunk search walks the headers again from
 * the start, bounded by RiffEnd.
 */
#include "game/sound/engine/wave_file.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/files.h"

namespace zarbo {

namespace {

// The ids are compared with little-endian 32-bit reads of the headers, which is why WaveFourCc
// puts the first character in the low byte.
constexpr uint32_t kRiff = WaveFourCc('R', 'I', 'F', 'F');
constexpr uint32_t kWave = WaveFourCc('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = WaveFourCc('f', 'm', 't', ' ');
constexpr uint32_t kData = WaveFourCc('d', 'a', 't', 'a');

// Assembles the value from bytes, so the result does not depend on host byte order; for example,
// bytes 0x10 0x00 give 16.
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Does an absolute seek and then a read. It returns false when the offset does not fit a signed
// 64-bit offset, the seek fails or fewer than count bytes arrive. A zero count succeeds after the
// seek without reading.
bool ReadAt(FILE* file, uint64_t offset, void* destination, size_t count) {
  if (offset > uint64_t(INT64_MAX)) return false;
  if (fseeko(file, off_t(offset), SEEK_SET) != 0) return false;
  return count == 0 || std::fread(destination, 1, count, file) == count;
}

// The end of what the RIFF chunk holds: its declared end, or the file's end
// when the file is shorter.
uint64_t RiffEnd(const WaveChunk& riff, uint64_t fileSize) {
  // The 8 bytes are the RIFF id and size fields, which riff.size does not count. For example, size
  // 36 in a 100-byte file ends at 44.
  return std::min<uint64_t>(8 + uint64_t(riff.size), fileSize);
}

// Walks the chunks after the form type for the first chunk with `id`.
bool FindChunk(FILE* file, uint64_t fileSize, const WaveChunk& riff, uint32_t id, WaveChunk& chunk) {
  const uint64_t end = RiffEnd(riff, fileSize);
  uint64_t at = riff.offset;
  // A chunk needs a whole 8-byte header inside the bound, so a trailing fragment ends the walk
  // with false.
  while (at + 8 <= end) {
    uint8_t header[8];
    if (!ReadAt(file, at, header, sizeof header)) return false;
    const uint32_t size = Le32(header + 4);
    if (Le32(header) == id) {
      chunk = WaveChunk{};
      chunk.id = id;
      chunk.size = size;
      chunk.offset = at + 8;
      // Only remaining is clipped to the bound. A chunk that declares 1000 bytes with 600 left
      // keeps size 1000 and gets remaining 600.
      chunk.remaining = uint32_t(std::min<uint64_t>(size, end - chunk.offset));
      return true;
    }
    // Skips the header, the body and the pad byte of an odd size; for example, size 9 at offset 12
    // moves to 12+8+9+1 = 30. The 64-bit sum cannot wrap back below end.
    at += 8 + uint64_t(size) + (size & 1);
  }
  return false;
}

}  // namespace

WaveFile::~WaveFile() {
  if (mpFile) std::fclose(mpFile);
}

bool WaveFileOpen(const char* path, std::unique_ptr<WaveFile>& file, XWaveFormat& format, WaveChunk& riff) {
  // Cleared first, so every failure path leaves the caller with nothing open.
  file.reset();
  if (!path) return false;
  FILE* stream = XOpenFile(path, "rb");
  if (!stream) return false;
  uint64_t fileSize = 0;
  // When the end cannot be found, fileSize stays 0 and the size check below rejects the file.
  if (fseeko(stream, 0, SEEK_END) == 0) {
    off_t end = ftello(stream);
    if (end > 0) fileSize = uint64_t(end);
  }
  // Owning the stream at once lets every early return close it through the destructor.
  std::unique_ptr<WaveFile> opened(new WaveFile(stream, fileSize));

  uint8_t head[12];
  if (fileSize < sizeof head || !ReadAt(stream, 0, head, sizeof head)) return false;
  if (Le32(head) != kRiff || Le32(head + 8) != kWave) return false;
  WaveChunk outer;
  outer.id = kRiff;
  outer.size = Le32(head + 4);
  outer.formType = kWave;
  // The chunk walk starts after the RIFF id, the size and the form type.
  outer.offset = 12;

  WaveChunk fmt;
  if (!FindChunk(stream, fileSize, outer, kFmt, fmt) || fmt.size < 16 || fmt.remaining < 16) return false;
  uint8_t record[18];
  // The extra-size field is read only when the chunk holds it; a 16-byte record skips the
  // extra-bytes branch.
  const uint32_t fieldBytes = (fmt.remaining >= 18) ? 18 : 16;
  if (!ReadAt(stream, fmt.offset, record, fieldBytes)) return false;
  XWaveFormat read;
  read.formatTag = Le16(record);
  read.channels = Le16(record + 2);
  read.samplesPerSec = Le32(record + 4);
  read.avgBytesPerSec = Le32(record + 8);
  read.blockAlign = Le16(record + 12);
  read.bitsPerSample = Le16(record + 14);
  if (read.formatTag != XWaveFormatTag_Pcm && fieldBytes == 18) {
    const uint32_t extraSize = Le16(record + 16);
    // For example, an extraSize of 2 needs at least 20 bytes left in the chunk.
    if (18 + extraSize > fmt.remaining) return false;
    read.extra.resize(extraSize);
    if (!ReadAt(stream, fmt.offset + 18, read.extra.data(), extraSize)) return false;
  }
  // A data chunk the file cuts short plays what is there; it is said.
  WaveChunk data;
  // The data chunk is looked up only to report truncation. Its absence does not fail the open, and
  // WaveFileFindData looks for it again.
  if (FindChunk(stream, fileSize, outer, kData, data) && data.remaining < data.size)
    XContentProblem("its sound data is cut short (%u of %u bytes)", data.remaining, data.size);
  // The outputs are assigned only after every check has passed.
  format = std::move(read);
  riff = outer;
  file = std::move(opened);
  return true;
}

bool WaveFileFindData(WaveFile& file, const WaveChunk& riff, WaveChunk& data) {
  WaveChunk found;
  if (!FindChunk(file.mpFile, file.mu64Size, riff, kData, found)) return false;
  // Positions the stream for WaveFileRead's sequential reads. Copying `found` restores the full
  // clipped remaining, which is what makes this a rewind.
  if (fseeko(file.mpFile, off_t(found.offset), SEEK_SET) != 0) return false;
  data = found;
  return true;
}

bool WaveFileRead(WaveFile& file, uint32_t count, void* destination, WaveChunk& data, uint32_t& read) {
  read = 0;
  // Reads from wherever the stream stands, so this relies on WaveFileFindData having positioned
  // it. For example, count 4096 with 1000 remaining reads 1000, and the next call returns true
  // with read 0.
  const uint32_t wanted = std::min(count, data.remaining);
  if (wanted == 0) return true;
  // A short read returns false with remaining unchanged and read still 0.
  if (std::fread(destination, 1, wanted, file.mpFile) != wanted) return false;
  data.remaining -= wanted;
  read = wanted;
  return true;
}

}  // namespace zarbo
