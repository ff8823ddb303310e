// Writes compound files (structured storage) for tests: a root storage with
// named streams, in version 3 (512-byte sectors) or 4 (4096-byte sectors).
// Streams below 4096 bytes go to the mini stream. The layout is fixed so that
// tests can damage a file at known places:
//   [allocation table][allocation index][directory][mini table][mini stream][streams...]
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarbo {

struct CompoundStreamData {
  std::u16string name;
  std::vector<uint8_t> data;
};

struct CompoundOptions {
  int majorVersion = 3;
};

struct CompoundImage {
  std::vector<uint8_t> bytes;
  uint32_t sectorSize = 0;
  uint32_t fatSector = 0;  // first allocation-table sector
  uint32_t fatSectors = 0;
  uint32_t difatSector = 0;  // first index sector (when there are any)
  uint32_t difatSectors = 0;
  uint32_t directorySector = 0;  // the directory's sectors are consecutive
  uint32_t miniFatSector = 0;
  std::vector<uint32_t> streamSector;  // first sector (mini or regular) of each stream

  size_t mSectorOffset(uint32_t sector) const { return (static_cast<size_t>(sector) + 1) * sectorSize; }
  size_t mEntryOffset(uint32_t entry) const { return mSectorOffset(directorySector) + entry * 128u; }
  size_t mFatEntryOffset(uint32_t sector) const { return mSectorOffset(fatSector) + sector * 4u; }
  size_t mMiniFatEntryOffset(uint32_t miniSector) const {
    return mSectorOffset(miniFatSector) + miniSector * 4u;
  }
  void mPatch16(size_t offset, uint16_t value);
  void mPatch32(size_t offset, uint32_t value);
};

CompoundImage XBuildCompoundFile(const std::vector<CompoundStreamData>& streams,
                                 const CompoundOptions& options = {});

}  // namespace zarbo
