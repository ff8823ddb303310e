// Builds chunk files for tests with the project's own writer (XChunk) on a
// temporary stream, and hands bytes back as readable streams.
//
//   ChunkBuilder b;
//   b.mBegin(10).mU32(7).mString("name").mBegin(11).mEnd().mEnd().mEmpty(ChunkEndOfList);
//   auto stream = XMakeReadStream(b.mData());
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zadu/chunk.h"

namespace zarbo {

struct StreamCloser {
  void operator()(FILE* file) const {
    if (file) std::fclose(file);
  }
};
using StreamPtr = std::unique_ptr<FILE, StreamCloser>;

// A temporary file holding `bytes`, positioned at its start: seeking and the
// end-of-file indicator behave exactly as for a file on disk.
inline StreamPtr XMakeReadStream(const std::vector<uint8_t>& bytes) {
  StreamPtr stream(std::tmpfile());
  if (stream && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
  if (stream) std::rewind(stream.get());
  return stream;
}

inline void XWriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline std::vector<uint8_t> XReadBytesOfFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(file);
  return bytes;
}

class ChunkBuilder {
 public:
  ChunkBuilder() : mStream(std::tmpfile()) { mRaw.mpFile = mStream.get(); }

  // Opens a chunk (nested inside the open one, if any); mEnd closes the innermost.
  ChunkBuilder& mBegin(uint16_t id) {
    mOpen.emplace_back();
    mOpen.back().mBeginWrite(id, mStream.get());
    return *this;
  }
  ChunkBuilder& mEnd() {
    if (!mOpen.empty()) {
      mLastEnded = mOpen.back().mEndWrite();
      mOpen.pop_back();
    }
    return *this;
  }
  ChunkBuilder& mEmpty(uint16_t id) { return mBegin(id).mEnd(); }

  ChunkBuilder& mU8(uint8_t v) {
    return mRawCall([&](XChunk& c) { c.mWriteU8(v); });
  }
  ChunkBuilder& mU16(uint16_t v) {
    return mRawCall([&](XChunk& c) { c.mWriteU16(v); });
  }
  ChunkBuilder& mU32(uint32_t v) {
    return mRawCall([&](XChunk& c) { c.mWriteU32(v); });
  }
  ChunkBuilder& mS32(int32_t v) {
    return mRawCall([&](XChunk& c) { c.mWriteS32(v); });
  }
  ChunkBuilder& mString(const char* text) {
    return mRawCall([&](XChunk& c) { c.mWriteString(text); });
  }
  ChunkBuilder& mBytes(const std::vector<uint8_t>& bytes) {
    return mRawCall([&](XChunk& c) { c.mWrite(bytes.data(), 1, static_cast<uint32_t>(bytes.size())); });
  }
  // A header exactly as given, for damaged files.
  ChunkBuilder& mRawHeader(uint16_t id, uint32_t length) { return mU16(id).mU32(length); }

  uint32_t mLastLength() const { return mLastEnded; }  // length of the chunk ended last

  std::vector<uint8_t> mData() const {
    FILE* f = mStream.get();
    std::vector<uint8_t> bytes;
    if (!f) return bytes;
    long now = std::ftell(f);
    std::fflush(f);
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fseek(f, now, SEEK_SET);
    return bytes;
  }

 private:
  template <class F>
  ChunkBuilder& mRawCall(F&& write) {
    write(mRaw);
    return *this;
  }

  StreamPtr mStream;
  XChunk mRaw;  // writes fields at the stream's position, inside whatever chunk is open
  std::vector<XChunk> mOpen;
  uint32_t mLastEnded = 0;
};

}  // namespace zarbo
