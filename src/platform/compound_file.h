// A small read-only reader of compound files (structured storage): a file
// system inside one file, in sectors of 512 or 4096 bytes chained through a
// sector allocation table, with a directory of named streams and a mini stream
// that holds the small ones in 64-byte sectors.
//
// Every file is untrusted. Sector indices are bounded, chains that loop or
// break are refused, and sizes are capped by the file's size; a file that does
// not hold together is "not openable" (the open fails with a trace line).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zarbo {

class CompoundFile;

// One stream of an open compound file. The file must outlive it.
class CompoundStream {
 public:
  enum Origin { Begin = 0, Current = 1, End = 2 };

  // Reads up to `count` bytes at the position; returns the bytes read (fewer at
  // the end of the stream).
  uint32_t mRead(void* buffer, uint32_t count);
  // Moves the position; a position before the start is refused (false, no
  // move). Positions past the end are allowed; reads there return 0.
  bool mSeek(int64_t offset, Origin origin);
  uint64_t mSize() const { return mu64Size; }
  uint64_t mPosition() const { return mu64Position; }
  bool mIsOpen() const { return mpOwner != nullptr; }

 private:
  friend class CompoundFile;
  const CompoundFile* mpOwner = nullptr;
  std::vector<uint32_t> mSectors;  // the chain, in order
  bool mMini = false;              // sectors are mini sectors inside the mini stream
  uint64_t mu64Size = 0;
  uint64_t mu64Position = 0;
};

class CompoundFile {
 public:
  CompoundFile() = default;
  ~CompoundFile();
  CompoundFile(const CompoundFile&) = delete;
  CompoundFile& operator=(const CompoundFile&) = delete;

  // Opens a game path (through the path resolver) read-only. False when the
  // file is missing or is not a compound file that holds together.
  bool mOpen(std::string_view gamePath);
  // The same over an already open stream, which the object then owns (closed
  // on failure too). Used for memory streams.
  bool mAdopt(FILE* file);
  void mClose();
  bool mIsOpen() const { return mpFile != nullptr; }

  // Opens the stream of the root storage with this name (compared ignoring
  // case); false when there is none or its sectors do not hold together.
  bool mOpenStream(std::u16string_view name, CompoundStream& stream) const;

  uint32_t mSectorSize() const { return mu32SectorSize; }

 private:
  friend class CompoundStream;

  struct Entry {
    std::u16string name;
    uint8_t type = 0;  // 1 storage, 2 stream, 5 root
    uint32_t left = 0, right = 0, child = 0;
    uint32_t startSector = 0;
    uint64_t size = 0;
  };

  bool mLoad();
  bool mReadSector(uint32_t sector, uint32_t offset, void* buffer, uint32_t count) const;
  bool mChain(uint32_t first, const std::vector<uint32_t>& table, uint32_t limit, uint64_t needed,
              std::vector<uint32_t>& chain, const char* what) const;
  bool mReadChainBytes(const std::vector<uint32_t>& chain, std::vector<uint8_t>& bytes) const;
  uint32_t mReadAt(const CompoundStream& stream, uint64_t position, uint8_t* buffer, uint32_t count) const;

  FILE* mpFile = nullptr;
  uint64_t mu64FileSize = 0;
  uint32_t mu32SectorSize = 0;
  uint32_t mu32SectorCount = 0;  // sectors after the header, the last one possibly partial
  uint32_t mu32MajorVersion = 0;
  std::vector<uint32_t> mFat;
  std::vector<uint32_t> mMiniFat;
  std::vector<Entry> mEntries;
  std::vector<uint32_t> mMiniStream;  // the root's chain of regular sectors
  uint64_t mu64MiniStreamSize = 0;
};

}  // namespace zarbo
